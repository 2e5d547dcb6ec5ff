#include "Geom/ParseDoubleList.h"

#include "Core/Text/ListParsing.h"
#include "Core/Text/TextConversions.h"

#include <string>

namespace Ormel::Geom {

bool parseDoubleList(std::string_view text, std::vector<double>& numbers) {
    std::vector<std::string> items;
    if (!Core::parseListString(text, items))
        return false;
    std::vector<double> read;
    read.reserve(items.size());
    for (const std::string& item : items) {
        double value = 0;
        if (item.empty() || !Core::parseDouble(item, value))
            return false;
        read.push_back(value);
    }
    numbers.insert(numbers.end(), read.begin(), read.end());
    return true;
}

bool parseDoubleLists(std::string_view text, std::vector<std::vector<double>>& lists) {
    std::vector<std::string> items;
    if (!Core::parseListString(text, items))
        return false;
    std::vector<std::vector<double>> read(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!parseDoubleList(items[i], read[i]))
            return false;
    }
    lists.insert(lists.end(), read.begin(), read.end());
    return true;
}

} // namespace Ormel::Geom

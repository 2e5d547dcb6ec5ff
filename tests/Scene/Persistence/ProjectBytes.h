#pragma once
// A saved project taken apart into its entity records, so that a test can
// damage the records of a real save and write the file back; and the
// occurrence's record as fields.


#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Ormel::Scene::Testing {

using Bytes = std::vector<std::uint8_t>;

class ByteReader {
public:
    explicit ByteReader(const Bytes& bytes) : bytes_(bytes) {}
    template <class T> T get() {
        if (at_ + sizeof(T) > bytes_.size())
            throw std::runtime_error("short record");
        T value;
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    std::string string() {
        const auto size = get<std::uint32_t>();
        std::string text(reinterpret_cast<const char*>(bytes_.data() + at_), size);
        at_ += size;
        return text;
    }
    std::size_t position() const { return at_; }

private:
    const Bytes& bytes_;
    std::size_t at_ = 0;
};

class ByteWriter {
public:
    template <class T> ByteWriter& put(T value) {
        const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    ByteWriter& string(const std::string& text) {
        put(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    Bytes bytes;
};

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ProjectBytes {
    Bytes prefix;
    std::vector<Bytes> records;

    static ProjectBytes load(const std::string& path) {
        const Bytes bytes = readFile(path);
        ByteReader reader(bytes);
        ProjectBytes project;
        const auto header = reader.get<std::uint32_t>();
        for (std::uint32_t i = 0; i < header; ++i)
            reader.get<std::uint8_t>();
        const auto modules = reader.get<std::uint32_t>();
        for (std::uint32_t m = 0; m < modules; ++m) {
            const auto size = reader.get<std::uint32_t>();
            for (std::uint32_t i = 0; i < size; ++i)
                reader.get<std::uint8_t>();
        }
        project.prefix.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(reader.position()));
        const auto count = reader.get<std::uint32_t>();
        for (std::uint32_t e = 0; e < count; ++e) {
            const auto size = reader.get<std::uint64_t>();
            const std::size_t start = reader.position();
            project.records.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start),
                                         bytes.begin() + static_cast<std::ptrdiff_t>(start + size));
            for (std::uint64_t i = 0; i < size; ++i)
                reader.get<std::uint8_t>();
        }
        return project;
    }

    void save(const std::string& path) const {
        ByteWriter writer;
        writer.bytes = prefix;
        writer.put(static_cast<std::uint32_t>(records.size()));
        for (const Bytes& record : records) {
            writer.put(static_cast<std::uint64_t>(record.size()));
            writer.bytes.insert(writer.bytes.end(), record.begin(), record.end());
        }
        writeFile(path, writer.bytes);
    }

    // The record of the entity of that id.
    Bytes& record(std::uint32_t id) {
        for (Bytes& bytes : records) {
            ByteReader reader(bytes);
            reader.get<std::uint32_t>();
            if (reader.get<std::uint32_t>() == id)
                return bytes;
        }
        throw std::runtime_error("no record of entity " + std::to_string(id));
    }
};

// An occurrence record without custom properties.
struct OccurrenceRecord {
    std::uint32_t id = 0;
    std::uint32_t parent = 0;
    std::vector<std::uint32_t> children;
    std::optional<std::uint64_t> childCount;  // a count that differs from the list
    std::optional<std::string> name;
    std::optional<std::uint8_t> visible;
    std::optional<std::uint32_t> material;
    std::optional<std::vector<double>> transform;
    std::uint32_t prototype = 0;
    std::vector<std::uint32_t> instances;
    std::vector<std::uint32_t> components;

    static OccurrenceRecord decode(const Bytes& bytes) {
        ByteReader reader(bytes);
        OccurrenceRecord record;
        if (reader.get<std::uint32_t>() != 12000)
            throw std::runtime_error("not an occurrence");
        record.id = reader.get<std::uint32_t>();
        if (reader.get<std::int32_t>() != 0)
            throw std::runtime_error("custom properties");
        record.parent = reader.get<std::uint32_t>();
        for (std::uint64_t n = reader.get<std::uint64_t>(); n > 0; --n)
            record.children.push_back(reader.get<std::uint32_t>());
        if (reader.get<std::uint8_t>())
            record.name = reader.string();
        if (reader.get<std::uint8_t>())
            record.visible = reader.get<std::uint8_t>();
        if (reader.get<std::uint8_t>())
            record.material = reader.get<std::uint32_t>();
        if (reader.get<std::uint8_t>()) {
            record.transform.emplace();
            for (int i = 0; i < 16; ++i)
                record.transform->push_back(reader.get<double>());
        }
        record.prototype = reader.get<std::uint32_t>();
        for (std::uint64_t n = reader.get<std::uint64_t>(); n > 0; --n)
            record.instances.push_back(reader.get<std::uint32_t>());
        for (std::uint32_t n = reader.get<std::uint32_t>(); n > 0; --n)
            record.components.push_back(reader.get<std::uint32_t>());
        return record;
    }

    // `wideCounts` false: the 32-bit counts of format versions below 20000011.
    Bytes encode(bool wideCounts = true) const {
        ByteWriter writer;
        auto count = [&](std::uint64_t value) {
            if (wideCounts)
                writer.put(value);
            else
                writer.put(static_cast<std::uint32_t>(value));
        };
        writer.put(std::uint32_t{12000}).put(id).put(std::int32_t{0}).put(parent);
        count(childCount.value_or(children.size()));
        for (std::uint32_t child : children)
            writer.put(child);
        writer.put(static_cast<std::uint8_t>(name.has_value()));
        if (name)
            writer.string(*name);
        writer.put(static_cast<std::uint8_t>(visible.has_value()));
        if (visible)
            writer.put(*visible);
        writer.put(static_cast<std::uint8_t>(material.has_value()));
        if (material)
            writer.put(*material);
        writer.put(static_cast<std::uint8_t>(transform.has_value()));
        if (transform)
            for (double value : *transform)
                writer.put(value);
        writer.put(prototype);
        count(instances.size());
        for (std::uint32_t instance : instances)
            writer.put(instance);
        writer.put(static_cast<std::uint32_t>(components.size()));
        for (std::uint32_t component : components)
            writer.put(component);
        return writer.bytes;
    }
};

} // namespace Ormel::Scene::Testing

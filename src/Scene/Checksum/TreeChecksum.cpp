#include "Scene/Checksum/TreeChecksum.h"

#include "Scene/Module/OrmelScene.h"
#include "Scene/Tree/Occurrence.h"

namespace Ormel::Scene {

namespace {
constexpr std::uint8_t checksumEnterToken = 11;
constexpr std::uint8_t checksumLeaveToken = 12;
} // namespace

void TreeChecksum::fold(std::uint8_t token) {
    const std::uint8_t value = static_cast<std::uint8_t>((token ^ previous_) & 0x0f);
    std::uint8_t& byte = digest_[position_ / 2];
    byte ^= (position_ % 2 == 0) ? static_cast<std::uint8_t>(value << 4) : value;
    previous_ = token;
    position_ = (position_ + 1) & 31u;
}

bool TreeChecksum::onEnterOccurrence(Occurrence* occurrence) {
    if (occurrence->hasComponent(footprintComponentTypeCode, true))
        return false;
    for (std::uint32_t id = idOf(occurrence); id != 0; id /= 10)
        fold(static_cast<std::uint8_t>(id % 10));
    fold(checksumEnterToken);
    return true;
}

std::uint32_t TreeChecksum::idOf(const Occurrence* occurrence) const { return occurrence->getId(); }

void TreeChecksum::onLeaveOccurrence(Occurrence*) { fold(checksumLeaveToken); }

TreeChecksum::Digest TreeChecksum::run(Occurrence* root) {
    digest_.fill(0);
    position_ = 0;
    previous_ = 0;
    if (root == nullptr)
        root = OrmelScene::instance()->getRoot();
    if (root != nullptr)
        traverse(root);
    return digest_;
}

TreeChecksum::Digest computeChecksum(TreeChecksum& traverser, Occurrence* root) { return traverser.run(root); }

std::string checksumToText(const TreeChecksum::Digest& digest) {
    static const char hexDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (std::uint8_t byte : digest) {
        text += hexDigits[byte >> 4];
        text += hexDigits[byte & 0x0f];
    }
    return text;
}

} // namespace Ormel::Scene

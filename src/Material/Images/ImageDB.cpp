#include "Material/Images/ImageDB.h"

#include "Core/Entities/EntityReference.h"
#include "Core/Entities/EntityTable.h"
#include "Core/Image/Image.h"
#include "Core/OrmelCore.h"
#include "Core/Persistence/Serializer.h"
#include "Material/Images/ImageRef.h"
#include "Material/Library/ReferenceVector.h"
#include "Material/OrmelMaterial.h"

#include <algorithm>
#include <deque>

namespace Ormel::Mtl {

namespace {

// Puts the named images of a project back once its entities exist.
class RestoreImages : public Core::AfterDeserializationCallback {
public:
    RestoreImages(ImageDB& registry, std::map<std::string, ImageRef*>& named, std::vector<ImageRef*>& added)
        : Core::AfterDeserializationCallback(0), registry_(registry), named_(named), added_(added) {}

    void run() override {
        Core::ThreadLock lock(registry_.getMutex());
        const std::size_t count = std::min(keys.size(), images.size());
        for (std::size_t i = 0; i < count; ++i)
            named_[keys[i]] = images[i];
        for (ImageRef* image : addedImages)
            added_.push_back(image);
    }

    std::vector<std::string> keys;
    // Deques: the load fills the pointers in place once the images exist.
    std::deque<ImageRef*> images;
    std::deque<ImageRef*> addedImages;

private:
    ImageDB& registry_;
    std::map<std::string, ImageRef*>& named_;
    std::vector<ImageRef*>& added_;
};

} // namespace

ImageDB::ImageDB() = default;

ImageDB::~ImageDB() {
    delete checkerImage_;
}

void ImageDB::send(std::int32_t kind, ImageRef* image, ImageRef* other) {
    {
        const Change change(kind, image, other);
        // Always the registry's lock first, then the followers': a follower's
        // receivers may call the registry again.
        Core::ThreadLock registryLock(getMutex());
        Core::ThreadLock lock(followersMutex_);
        for (Follower* follower : followers_)
            follower->imageRegistryChanged(change);
    }
    if (getReceiverCount() != 0)
        sendMessage(new Change(kind, image, other));
}

ImageRef* ImageDB::addImage(const std::string& name, const Core::Image& image) {
    Core::ThreadLock lock(getMutex());
    if (Core::OrmelCore::instance()->isResetting())
        return nullptr;
    auto* added = new ImageRef(name, image);
    addedImages_.push_back(added);
    send(ImageAdded, added, nullptr);
    return added;
}

ImageRef* ImageDB::getOrLoadImage(const std::string& path) {
    Core::ThreadLock lock(getMutex());
    if (const auto found = namedImages_.find(path); found != namedImages_.end())
        return found->second;
    auto* loaded = new ImageRef(path);
    namedImages_[path] = loaded;
    send(ImageAdded, loaded, nullptr);
    return loaded;
}

void ImageDB::registerNamedImage(ImageRef* image) {
    Core::ThreadLock lock(getMutex());
    namedImages_[image->getName()] = image;
    send(ImageAdded, image, nullptr);
}

void ImageDB::listImages(std::vector<ImageRef*>& images) {
    ImageRef* checker = getCheckerImage();
    Core::ThreadLock lock(getMutex());
    images.push_back(checker);
    images.insert(images.end(), addedImages_.begin(), addedImages_.end());
    for (const auto& [key, image] : namedImages_)
        images.push_back(image);
}

ImageRef* ImageDB::getCheckerImage() {
    Core::ThreadLock lock(checkerMutex_);
    if (checkerImage_ == nullptr) {
        Core::UnregisteredEntityScope unregistered;
        checkerImage_ = new ImageRef("checker", drawCheckerImage());
    }
    return checkerImage_;
}

bool ImageDB::findImageKey(const ImageRef* image, std::string& key) const {
    for (const auto& [name, registered] : namedImages_) {
        if (registered == image) {
            key = name;
            return true;
        }
    }
    return false;
}

void ImageDB::notifyImageModified(ImageRef* image) {
    send(ImageModified, image, nullptr);
}

void ImageDB::eraseFromCollections(const ImageRef* image) {
    for (auto entry = namedImages_.begin(); entry != namedImages_.end(); ++entry) {
        if (entry->second == image) {
            namedImages_.erase(entry);
            break;
        }
    }
    if (const auto found = std::find(addedImages_.begin(), addedImages_.end(), image); found != addedImages_.end())
        addedImages_.erase(found);
    if (checkerStandIn_ == image)
        checkerStandIn_ = nullptr;
}

void ImageDB::removeImage(ImageRef* image) {
    Core::ThreadLock lock(getMutex());
    eraseFromCollections(image);
    send(ImageRemoved, image, nullptr);
}

void ImageDB::replaceImage(ImageRef* old, ImageRef* replacement) {
    if (!Core::OrmelCore::instance()->isUndoing())
        send(ImageReplaced, old, replacement);
    Core::ThreadLock lock(getMutex());
    eraseFromCollections(old);
    send(ImageRemoved, old, nullptr);
}

void ImageDB::clear() {
    Core::ThreadLock lock(getMutex());
    namedImages_.clear();
    addedImages_.clear();
    checkerStandIn_ = nullptr;
    send(ImagesCleared, nullptr, nullptr);
}

ImageRef* ImageDB::storedFormOf(ImageRef* image) {
    if (image == nullptr || image->getId() != 0)
        return image;
    ImageDB& registry = OrmelMaterial::instance()->getImageDB();
    if (image != registry.getCheckerImage())
        return image;
    return registry.getCheckerStandIn();
}

ImageRef* ImageDB::getCheckerStandIn() {
    Core::ThreadLock lock(getMutex());
    if (checkerStandIn_ == nullptr)
        checkerStandIn_ = addImage("checker", getCheckerImage()->getImage());
    return checkerStandIn_;
}

void ImageDB::follow(Follower* follower) {
    Core::ThreadLock lock(followersMutex_);
    followers_.insert(follower);
}

void ImageDB::unfollow(Follower* follower) {
    Core::ThreadLock lock(followersMutex_);
    followers_.erase(follower);
}

void ImageDB::write(Core::Serializer& serializer) const {
    Core::ThreadLock lock(getMutex());
    serializer.writeUInt64(namedImages_.size());
    for (const auto& [key, image] : namedImages_)
        serializer.writeString(key);
    serializer.writeUInt64(namedImages_.size());
    for (const auto& [key, image] : namedImages_)
        serializer.writeEntityRef(image);
    serializer.writeUInt64(addedImages_.size());
    for (const ImageRef* image : addedImages_)
        serializer.writeEntityRef(image);
}

void ImageDB::read(Core::Serializer& serializer) {
    auto restore = std::make_unique<RestoreImages>(*this, namedImages_, addedImages_);
    // Counts come from the file: entries are read one by one, so a damaged
    // count fails at the end of the stream without reserving anything.
    for (std::uint64_t left = serializer.readListCount(); left != 0; --left) {
        restore->keys.emplace_back();
        serializer.readString(restore->keys.back());
    }
    readReferenceDeque(serializer, restore->images);
    readReferenceDeque(serializer, restore->addedImages);
    serializer.addAfterDeserializationCallback(restore.release());
}

} // namespace Ormel::Mtl

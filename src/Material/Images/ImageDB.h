#pragma once
// The image registry of the material module: images registered under a key
// (a file path or the image's name), images added by value, and the built-in
// "checker" image. Every change is announced with a Change message, to the
// emitter's receivers and to the registry's followers (materials).

#include "Core/Events/Emitter.h"
#include "Core/Threads/Mutex.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace Ormel::Core {
class Image;
class Serializer;
} // namespace Ormel::Core

namespace Ormel::Mtl {

class ImageRef;

class ImageDB : public Core::ThreadSafe, public Core::Emitter {
public:
    enum ChangeKind : std::int32_t {
        ImageAdded = 0,
        ImageReplaced = 1,
        ImageRemoved = 2,
        ImageModified = 3,
        ImagesCleared = 4,
    };

    class Change : public Core::Emitter::IMessage {
    public:
        Change(std::int32_t kind, ImageRef* image, ImageRef* other) : kind(kind), image(image), other(other) {}
        const std::int32_t kind;
        ImageRef* const image;
        // The replacement of an ImageReplaced message.
        ImageRef* const other;
    };

    // Told of every change, on the sending thread. The registry keeps plain
    // pointers: a follower stops following before it dies. Followers are
    // kept in a hash set, since every material follows the registry and a
    // project holds hundreds of thousands of them.
    class Follower {
    public:
        Follower() = default;
        Follower(const Follower&) = delete;
        Follower& operator=(const Follower&) = delete;
        virtual ~Follower() = default;
        virtual void imageRegistryChanged(const Change& change) = 0;
    };

    ImageDB();
    ~ImageDB() override;

    // A new image named `name` with a copy of the pixels, appended to the
    // added images; none while the session is being reset.
    ImageRef* addImage(const std::string& name, const Core::Image& image);
    // The image registered under `path`, loaded on first request
    // (ExceptionImage when the file cannot be read; nothing is registered).
    ImageRef* getOrLoadImage(const std::string& path);
    // Registers the image under its own name, replacing that key's entry.
    void registerNamedImage(ImageRef* image);
    // The checker image, then the added images in order, then the named
    // images in key order.
    void listImages(std::vector<ImageRef*>& images);
    // The built-in checker image (id 0), drawn on first use.
    ImageRef* getCheckerImage();
    // The first key, in key order, under which `image` is registered.
    bool findImageKey(const ImageRef* image, std::string& key) const;
    void notifyImageModified(ImageRef* image);
    // Removes the image from both collections and announces it (even when it
    // was in neither).
    void removeImage(ImageRef* image);
    // Textures on `old` move to `replacement` (not announced while an undo or
    // redo is applied), then `old` is removed. The caller destroys `old`.
    void replaceImage(ImageRef* old, ImageRef* replacement);
    // Forgets every image but the checker (the session reset destroys them).
    void clear();

    // The image that stands for `image` in streams: the checker image has no
    // id, so a texture on it is stored through an ordinary image entity with
    // the same pixels, made once per session.
    static ImageRef* storedFormOf(ImageRef* image);
    ImageRef* getCheckerStandIn();

    void follow(Follower* follower);
    void unfollow(Follower* follower);

    // Named keys, named images, added images (counts 64-bit).
    void write(Core::Serializer& serializer) const;
    void read(Core::Serializer& serializer);

private:
    void send(std::int32_t kind, ImageRef* image, ImageRef* other);
    void eraseFromCollections(const ImageRef* image);

    std::map<std::string, ImageRef*> namedImages_;
    std::vector<ImageRef*> addedImages_;
    ImageRef* checkerImage_ = nullptr;
    ImageRef* checkerStandIn_ = nullptr;
    Core::Mutex checkerMutex_;
    mutable Core::Mutex followersMutex_;
    std::unordered_set<Follower*> followers_;
};

// The 512 x 512 RGB checker picture: 8 x 8 coloured squares numbered 1 to 8,
// the numbering shifted by one square from row to row, crossed by a finer
// grid.
Core::Image drawCheckerImage();

} // namespace Ormel::Mtl

#pragma once
// What a skinned mesh (compact or editable) needs to follow its joints: the
// joints it is attached to, each with its emitter, so that it only ever
// detaches from a joint it is still attached to (a joint that goes away
// detaches its receivers first, which takes it out of the record).

#include "Core/Events/Emitter.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace Ormel::Core {
class Receiver;
}

namespace Ormel::Polygonal {

class IJoint;

class JointFollowing {
public:
    // Attaches the receiver to the joint's emitter, once; nothing for none.
    void follow(IJoint* joint, Core::Receiver* receiver);
    // Detaches the receiver from every joint followed.
    void unfollowAll(Core::Receiver* receiver);
    // The receiver was detached from the emitter.
    void forget(Core::Emitter* emitter);
    // The followed joint behind the emitter when the message tells that it
    // is going away; none otherwise.
    IJoint* destroyedJoint(Core::Emitter* emitter, const Core::Emitter::IMessage* message) const;
    std::vector<IJoint*> joints() const;

private:
    std::vector<std::pair<IJoint*, Core::Emitter*>> followed_;
};

// One influence after the joints at the sorted positions `removed` left the
// joint list: an influence on a removed joint gets index 0 and weight 0, the
// others move down past the removed positions.
template <class Index> void renumberJointInfluence(const std::vector<Index>& removed, Index& index, float& weight) {
    if (std::binary_search(removed.begin(), removed.end(), index)) {
        index = 0;
        weight = 0;
        return;
    }
    index -= static_cast<Index>(std::lower_bound(removed.begin(), removed.end(), index) - removed.begin());
}

} // namespace Ormel::Polygonal

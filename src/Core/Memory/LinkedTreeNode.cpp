#include "Core/Memory/LinkedTreeNode.h"

#include "Core/Exception.h"

namespace Ormel::Core::LinkedTreeNodeDetail {

void throwInconsistentChild() {
    throw ExceptionCore("LinkedTreeNode::addChildUnsafe : Inconsistent child or parent", "", "", 0);
}

void throwInconsistentParent() {
    throw ExceptionCore("LinkedTreeNode::removeChild : Inconsistent parent", "", "", 0);
}

} // namespace Ormel::Core::LinkedTreeNodeDetail

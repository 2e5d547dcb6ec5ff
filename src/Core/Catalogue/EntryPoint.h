#pragma once
// Slots in which the scripting layer stores the functions it binds to
// function and event descriptions. The catalogue never calls them: the layer
// stores its own function pointer type cast to EntryPoint and casts it back,
// which round-trips exactly.

namespace Ormel::Core {

using EntryPoint = void (*)();

} // namespace Ormel::Core

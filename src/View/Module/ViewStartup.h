#pragma once
// What the view module does when the process starts: it fills the algo
// module's visibility hooks with its hidden-part operations, so that the algo
// entries run them. Called once by the front end before any script runs.

namespace Ormel::View {

void startViewModule();

} // namespace Ormel::View

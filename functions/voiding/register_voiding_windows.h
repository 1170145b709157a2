#pragma once

namespace fifunctions {

// The voiding windows and their result lists, by class name.
void registerVoidingWindows();

} // namespace fifunctions

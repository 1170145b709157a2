#pragma once

namespace fifunctions {

// The restore window, the reported-invoice queries and copy-reporting, under
// the class names their module codes name.
void registerExchangeWindows();

} // namespace fifunctions

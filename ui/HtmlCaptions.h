#pragma once

#include "report/html/HtmlPage.h"

namespace terzine {

// The words of a report page saved from the window, in the window's
// language.
THtmlCaptions WindowHtmlCaptions();

} // namespace terzine

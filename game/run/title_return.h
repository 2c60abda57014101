#pragma once
// Leaving a run for the title. A session started on the run scene alone (no
// title registered) restarts the run instead, so the results never strand it.
#include <string>

void returnToTitle(const std::string& titleScene);

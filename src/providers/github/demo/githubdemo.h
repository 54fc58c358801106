// GitHub's demo account: a team's user, its repositories and a repository's branches, read only.
#pragma once

#include "demo/demoaccount.h"

namespace corvane::github {

std::unique_ptr<demo::DemoAccount> demoAccount(demo::DemoWorld& world);

} // namespace corvane::github

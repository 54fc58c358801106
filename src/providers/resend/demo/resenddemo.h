// Resend's demo account: example e-mails, domains, keys and segments; two minutes in an e-mail goes out, and a
// minute later it bounces.
#pragma once

#include "demo/demoaccount.h"

namespace corvane::resend {

std::unique_ptr<demo::DemoAccount> demoAccount(demo::DemoWorld& world);

} // namespace corvane::resend

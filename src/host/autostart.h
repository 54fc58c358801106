// Starting the program when the user logs in: off until the user turns it on in the settings view.
#pragma once

#include "result.h"

namespace corvane {

class Autostart {
public:
    virtual ~Autostart() = default;
    virtual bool isEnabled() const = 0;
    virtual Status setEnabled(bool enabled) = 0;
};

// For tests: remembers the choice; `failWith` makes every change fail with that text.
class MemoryAutostart final : public Autostart {
public:
    bool isEnabled() const override { return enabled; }
    Status setEnabled(bool on) override
    {
        if (!failWith.isEmpty())
            return Error{failWith};
        enabled = on;
        return success();
    }

    bool enabled = false;
    QString failWith;
};

} // namespace corvane

// A flag set for the length of a scope.
#pragma once

namespace lantern {

// Sets a flag for the length of a scope and puts back what it was, however the scope ends.
class TFlagOn {
public:
    explicit TFlagOn(bool& flag) : Flag(flag), Was(flag) { Flag = true; }
    ~TFlagOn() { Flag = Was; }
    TFlagOn(const TFlagOn&) = delete;
    TFlagOn& operator=(const TFlagOn&) = delete;

private:
    bool& Flag;
    bool Was;
};

} // namespace lantern

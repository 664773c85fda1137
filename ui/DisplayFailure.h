#pragma once

namespace crossover::ui {

// Without a display Qt ends the program with an abort, after several lines about its platform
// plugins. While it lives, this turns that into one line, "virir: cannot open the display ...",
// and exit status 1; the messages of a start-up that succeeds are passed on unchanged when it
// ends. A platform asked for by name (QT_QPA_PLATFORM, -platform) is left to Qt entirely.
// program names the program in the line; it must outlive the object.
class DisplayFailure {
public:
    DisplayFailure(int argc, const char* const* argv, const char* program = "virir");
    ~DisplayFailure();

    DisplayFailure(const DisplayFailure&) = delete;
    DisplayFailure& operator=(const DisplayFailure&) = delete;

private:
    bool active_;
};

} // namespace crossover::ui

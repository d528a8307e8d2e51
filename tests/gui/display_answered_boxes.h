#pragma once
// While one of these lives, the test answers message boxes on the display itself (a
// click or a key), so the guard of the GUI tests' main() lets them be shown.

namespace mivo::testing {

class DisplayAnsweredBoxes {
public:
    DisplayAnsweredBoxes() { ++Count(); }
    ~DisplayAnsweredBoxes() { --Count(); }
    DisplayAnsweredBoxes(const DisplayAnsweredBoxes&) = delete;
    DisplayAnsweredBoxes& operator=(const DisplayAnsweredBoxes&) = delete;

    static bool Active() { return Count() > 0; }

private:
    static int& Count() {
        static int count = 0;
        return count;
    }
};

}  // namespace mivo::testing

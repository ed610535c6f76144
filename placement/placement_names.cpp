// The machine's words as the tests' logs and failures print them.
#include "placement/placement.h"

namespace placement {

// The names are string literals, so the pointer stays valid for the whole run and callers have
// nothing to free. The switch has no default, which lets a compiler that checks enum switches warn
// when a new state has no name here.
const char* Name(State state) {
    switch (state) {
        case State::kUnshown: return "Unshown";
        case State::kFillsScreen: return "FillsScreen";
        case State::kHoldsScreen: return "HoldsScreen";
        case State::kAsked: return "Asked";
        case State::kKept: return "Kept";
        case State::kLookingAgain: return "LookingAgain";
        case State::kQuiet: return "Quiet";
        case State::kGivenUp: return "GivenUp";
        case State::kTiled: return "Tiled";
    }
    // Reached only by a value that is no enumerator, such as a cast integer; without it the
    // function would run off its end, which is undefined behaviour.
    return "?";
}

const char* Name(Event event) {
    switch (event) {
        case Event::kShow: return "Show";
        case Event::kStateNormal: return "StateNormal";
        case Event::kStateMaximised: return "StateMaximised";
        case Event::kStateMinimised: return "StateMinimised";
        case Event::kStateFullScreen: return "StateFullScreen";
        case Event::kMovedOrResized: return "MovedOrResized";
        case Event::kUserInput: return "UserInput";
        case Event::kManagerChanged: return "ManagerChanged";
        case Event::kWorkAreaChanged: return "WorkAreaChanged";
        case Event::kFullScreenAsked: return "FullScreenAsked";
        case Event::kStateWritten: return "StateWritten";
        case Event::kRecheckDue: return "RecheckDue";
        case Event::kRechooseDue: return "RechooseDue";
        case Event::kAnswerDue: return "AnswerDue";
    }
    return "?";
}

// Describe starts its text with these words, so a changed spelling here changes every printed
// request of that kind.
const char* Name(Request::Kind kind) {
    using Kind = Request::Kind;
    switch (kind) {
        case Kind::kShowMaximised: return "ShowMaximised";
        case Kind::kAskManager: return "AskManager";
        case Kind::kDropMaximised: return "DropMaximised";
        case Kind::kHold: return "Hold";
        case Kind::kUnfix: return "Unfix";
        case Kind::kStartRecheck: return "StartRecheck";
        case Kind::kStartRechoose: return "StartRechoose";
        case Kind::kStartAnswer: return "StartAnswer";
    }
    return "?";
}

std::string Describe(const Request& r) {
    std::string out = Name(r.kind);
    // Other kinds print no rectangle, even if their place is set.
    if (r.kind == Request::Kind::kHold)
        out += "(" + std::to_string(r.place.x()) + "," + std::to_string(r.place.y()) + " " +
               std::to_string(r.place.width()) + "x" + std::to_string(r.place.height()) + ")";
    // A zero time is left out: kStartAnswer with 50 gives "StartAnswer(50)", with 0 just
    // "StartAnswer".
    if (r.ms) out += "(" + std::to_string(r.ms) + ")";
    return out;
}

std::string Describe(const Requests& requests) {
    std::string out = "{";
    // Each request brings its own leading space, so an empty list comes out as "{ }".
    for (const Request& r : requests) out += " " + Describe(r);
    return out + " }";
}

}  // namespace placement

#!/usr/bin/env python3
"""Breaks the placement machine one decision at a time and sees a test fail.

Each row below changes one line of placement/placement.cpp; the script
applies it, rebuilds the machine's tests, runs them, and puts the line back.
A break that no test catches is a decision no test needs: either a test is
missing or the decision can go. Usage:

    tests/placement/break_placement.py [BUILD [WORDS]]  # default: build, every break

WORDS picks the breaks whose description holds them.

It edits placement/placement.cpp in place and puts it back at the end:
commit nothing while it runs. It prints one line a break (caught by which tests, or MISSED) and exits
non-zero when any break went unseen. A few minutes: one rebuild a row.
"""
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SOURCE = ROOT / "placement" / "placement.cpp"

# (what the break does, the text, what it becomes)
BREAKS = [
    ("the guard counts a manager that works", "if (works_) return false;", ""),
    ("the gap starts the count again one ms late", "ms - last_ > kFightGapMs", "ms - last_ >= kFightGapMs"),
    ("one drop more before giving up", "return inRow_ >= kFightDrops;", "return inRow_ > kFightDrops;"),
    ("a manager taken for bare X", "manager ? Desktop::kXManager : Desktop::kBareX", "Desktop::kBareX"),
    ("a full-screen request not noted", "fullScreenAsked_ = true;", ""),
    ("a held full screen still counts as asked", "case Event::kStateFullScreen: fullScreenAsked_ = false; break;", "case Event::kStateFullScreen: break;"),
    ("a recheck decides during a re-choice", "            timers_.recheck = false;\n            // A manager came, changed or went: nothing is decided on the old\n            // row's terms meanwhile (filling the screen would take a new\n            // manager's window out of its full screen).\n            if (timers_.rechoose) return {};", "            timers_.recheck = false;"),
    ("an answer given during a re-choice", "            timers_.answer = false;\n            if (timers_.rechoose) return {};", "            timers_.answer = false;"),
    ("bare X not filled again at a re-choice", "manager != manager_ ||\n                row_ == Desktop::kBareX", "manager != manager_"),
    ("a new manager of the same row not chosen", "!= row_ || manager != manager_ ||", "!= row_ ||"),
    ("bare X not refilled at its look", "if (!ManagerCame(s)) FillScreen(s);", ""),
    ("bare X refilled under a manager that has just come", "if (!ManagerCame(s)) FillScreen(s);", "FillScreen(s);"),
    ("a manager that came is heard only at the re-choice", "return timers_.rechoose || s.desk.ManagerIdentity() != manager_;", "return timers_.rechoose;"),
    ("bare X does not look at a new screen", "case Event::kWorkAreaChanged: StartRecheck(s); break;", "case Event::kWorkAreaChanged: break;"),
    ("an un-maximise does not end the quiet", "        case Event::kStateNormal:\n            Heard();", "        case Event::kStateNormal:"),
    ("an un-maximise answered at once, before a full screen can be heard", "            timers_.answer = true;\n            s.Emit(Kind::kStartAnswer, {}, kAnswerMs);", "            AnswerUnmaximise(s);"),
    ("an answer that finds the window full screen", "if (!state.maximised && !state.fullScreen && !state.hidden) AnswerUnmaximise(s);", "if (!state.maximised && !state.hidden) AnswerUnmaximise(s);"),
    ("an answer that finds the window maximised", "if (!state.maximised && !state.fullScreen && !state.hidden) AnswerUnmaximise(s);", "if (!state.fullScreen && !state.hidden) AnswerUnmaximise(s);"),
    ("a maximise not noted as kept", "case Event::kStateMaximised: NoteKept(s); break;", "case Event::kStateMaximised: break;"),
    ("the manager's writes end no quiet", "            Heard();\n            if (x && !timers_.recheck) StartRecheck(s);", "            if (x && !timers_.recheck) StartRecheck(s);"),
    ("the manager's writes start no look", "            Heard();\n            if (x && !timers_.recheck) StartRecheck(s);", "            Heard();"),
    ("a move does not end the quiet", "            Heard();\n            NoteKept(s);", "            NoteKept(s);"),
    ("a move not noted as kept", "            NoteKept(s);\n            if (!timers_.recheck)", "            if (!timers_.recheck)"),
    ("a move starts no look", "if (!timers_.recheck) StartRecheck(s);", ""),
    ("a look that looks at nothing", "if (x) Look(s);", ""),
    ("a new work area keeps the refit count", "            refits_ = 0;\n            Heard();", "            Heard();"),
    ("a new work area starts no look", "if (x) StartRecheck(s);", ""),
    ("a quiet that nothing ends", "    if (state_ == State::kQuiet) state_ = State::kKept;\n}", "}"),
    ("given up, a click asks nothing", "case Event::kUserInput: AskAgain(s); break;", "case Event::kUserInput: break;"),
    ("given up, no fit after the manager's move", "            if (row_ == Desktop::kXManager) FitWorkArea(s);\n            break;", "            break;"),
    ("given up, a new work area asks nothing", "            refits_ = unanswered_ = 0;\n            AskAgain(s);", "            refits_ = unanswered_ = 0;"),
    ("a tiler asked as any manager", "s.desk.ManagerMaximises() ? State::kAsked : State::kTiled", "State::kAsked"),
    ("a new manager finds the size fixed", "            s.Emit(Kind::kUnfix);\n            // A full screen", "            // A full screen"),
    ("a new manager's full screen taken", "if (!s.desk.Shown() || (!FullScreen(s) && !s.desk.ToolkitFullScreen()))", "if (true)"),
    ("a tiler looked at", "if (state_ == State::kAsked) StartRecheck(s);", "StartRecheck(s);"),
    ("Wayland not asked", "            state_ = State::kAsked;\n            s.Emit(Kind::kShowMaximised);", "            state_ = State::kAsked;"),
    ("bare X not held at the screen's size", "s.Emit(Kind::kHold, s.desk.ScreenGeometry());", ""),
    ("a maximise on the way to a full screen", "if (fullScreenAsked_ && row_ == Desktop::kXManager) {", "if (false) {"),
    ("never given up", "if (guard_.Drop(s.desk.NowMs())) {", "if (false) {"),
    ("Qt asked to leave a full screen it still believes in", "if (!s.desk.ToolkitFullScreen()) s.Emit(Kind::kShowMaximised);", "s.Emit(Kind::kShowMaximised);"),
    ("the manager not asked itself", "    s.Emit(Kind::kAskManager);\n", ""),
    ("Wayland looked at as X", "    if (row_ != Desktop::kXManager) return;\n    // Qt asks", "    // Qt asks"),
    ("whole though it reaches past the most", "!frame.isEmpty() && most.contains(seen) &&", "!frame.isEmpty() &&"),
    ("whole though short on the left", "frame.left() - least.left() <= slack &&", ""),
    ("whole though short at the bottom", "&&\n           least.bottom() - frame.bottom() <= slack", ""),
    ("borders past the edge not allowed", "frame.marginsRemoved(QMargins(e.left(), e.bottom(), e.right(), e.bottom()))", "frame"),
    ("no slack for Qt's rounding", "const int slack = 2 * int(std::ceil(", "const int slack = 0 * int(std::ceil("),
    ("a full screen just asked is looked at", "if (fullScreenAsked_ && s.desk.NowMs() - fullScreenAskedMs_ < kRecheckMs) {", "if (false) {"),
    ("a full screen looked at", "if (state.hidden || state.fullScreen) return;", "if (state.hidden) return;"),
    ("a window not yet exposed looked at", "    if (!s.desk.Exposed()) {\n        StartRecheck(s);\n        return;\n    }", ""),
    ("a second look in name only taken as a first", "if (lookedBefore) state_ = Managed();", ""),
    ("kept and whole not noted", "        guard_.Kept();\n        state_ = State::kKept;\n        return;", "        state_ = State::kKept;\n        return;"),
    ("in name only at once refitted", "        if (!lookedBefore) {", "        if (false) {"),
    ("one refit more", "} else if (refits_ < kRefits) {", "} else if (refits_ <= kRefits) {"),
    ("refits not counted", "            ++refits_;\n", ""),
    ("the refit drops nothing", "            s.Emit(Kind::kDropMaximised);\n", ""),
    ("a manager never kept taken as unanswered", "if (!guard_.Works()) {", "if (false) {"),
    ("one unanswered request more", "if (unanswered_ == kUnanswered) {", "if (unanswered_ == kUnanswered + 1) {"),
    ("unanswered requests not counted", "    ++unanswered_;\n", ""),
    ("a full screen taken as kept", "if (!state.maximised || state.fullScreen || state.hidden ||", "if (!state.maximised || state.hidden ||"),
    ("giving up fits nothing", "    if (row_ == Desktop::kXManager) FitWorkArea(s);\n}", "}"),
    ("asking again keeps the old guard", "    guard_ = FightGuard();\n    s.Emit(Kind::kUnfix);", "    s.Emit(Kind::kUnfix);"),
    ("asking again keeps the size fixed", "    guard_ = FightGuard();\n    s.Emit(Kind::kUnfix);", "    guard_ = FightGuard();"),
    ("asking again ends a full screen", "if (!FullScreen(s) && !s.desk.ToolkitFullScreen()) s.Emit(Kind::kShowMaximised);", "s.Emit(Kind::kShowMaximised);"),
    ("asking again looks at nothing", "    if (row_ == Desktop::kXManager) StartRecheck(s);\n}", "}"),
    ("a fit during a full screen", "if (area.isEmpty() || FullScreen(s) || ManagerCame(s)) return;", "if (area.isEmpty() || ManagerCame(s)) return;"),
    ("a fit that fights a new manager", "if (area.isEmpty() || FullScreen(s) || ManagerCame(s)) return;", "if (area.isEmpty() || FullScreen(s)) return;"),
    ("the fit forgets the borders", "area.marginsRemoved(s.desk.FrameExtents())", "area"),
    ("a full screen asked is not one", "return fullScreenAsked_ || s.desk.State().fullScreen;", "return s.desk.State().fullScreen;"),
]


def run(cmd):
    return subprocess.run(cmd, cwd=ROOT, capture_output=True, text=True)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    words = sys.argv[2] if len(sys.argv) > 2 else ""
    chosen = [b for b in BREAKS if words in b[0]]
    original = SOURCE.read_text()
    missed = 0
    try:
        for name, text, broken in chosen:
            if original.count(text) != 1:
                print(f"STALE   {name}: the text is there {original.count(text)} times")
                missed += 1
                continue
            SOURCE.write_text(original.replace(text, broken))
            made = run(["cmake", "--build", build, "--target", "placement_tests"])
            if made.returncode:
                print(f"NO BUILD {name}")
                missed += 1
                continue
            tests = run([f"{build}/bin/placement_tests", "--gtest_brief=1"])
            failed = sorted(set(re.findall(r"\[  FAILED  \] (\S+)", tests.stdout)))
            if failed:
                print(f"caught  {name}: {len(failed)} tests, e.g. {failed[0]}")
            else:
                print(f"MISSED  {name}")
                missed += 1
    finally:
        SOURCE.write_text(original)
        run(["cmake", "--build", build, "--target", "placement_tests"])
    print(f"{len(chosen) - missed} of {len(chosen)} breaks caught")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())

#include "tests/placement/simulated_desk.h"

#include <algorithm>
#include <utility>

#include "placement/pixels.h"

namespace placement_test {

namespace {

using placement::Event;
using RequestKind = placement::Request::Kind;

// The panels' reserved edges, in device-independent pixels: a panel
// program draws at the desk's scale.
constexpr int kBottomPanel = 36;
constexpr int kLeftPanel = 48;

// A row per manager: what it does is data, the desk's code reads it.
constexpr ManagerHabits kHabits[] = {
    // kind, name, extents (l, t, r, b), spread, maximises, hears programs, full screen
    // replaces maximised, refits after full screen, drops when fixed, refuses when least fills
    {ManagerKind::kOpenbox, "openbox", QMargins(1, 20, 1, 1), 0, true, true, true, true, true,
     false},
    {ManagerKind::kMetacity, "metacity", QMargins(0, 37, 0, 0), 0, true, true, false, true, false,
     false},
    {ManagerKind::kMutter, "mutter", QMargins(0, 37, 0, 0), 0, true, true, false, false, false,
     true},
    {ManagerKind::kKwin, "kwin", QMargins(0, 41, 0, 0), 0, true, true, false, false, false, false},
    {ManagerKind::kXfwm4, "xfwm4", QMargins(4, 24, 4, 4), 5, true, true, false, false, false,
     false},
    {ManagerKind::kIdle, "idle", QMargins(2, 18, 2, 2), 0, false, false, false, false, false,
     false},
    {ManagerKind::kDeaf, "deaf", QMargins(0, 30, 0, 0), 0, true, false, false, false, false, false},
    // ... own bar (rows), bar is a strut, borders past the edge, ends full screen at a
    // resize, tiles
    {ManagerKind::kFluxbox, "fluxbox", QMargins(1, 22, 1, 1), 0, true, true, false, true, false,
     false, 20, false, false, false, false},
    {ManagerKind::kIcewm, "icewm", QMargins(2, 23, 2, 2), 0, true, true, false, true, false, false,
     26, false, true, false, false},
    {ManagerKind::kAwesome, "awesome", QMargins(1, 1, 1, 1), 0, true, true, false, true, false,
     false, 21, true, false, true, false},
    {ManagerKind::kTiler, "tiler", QMargins(2, 2, 2, 2), 0, true, false, false, true, false, false,
     18, true, false, false, true},
};

std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

}  // namespace

const ManagerHabits& HabitsOf(ManagerKind kind) {
    for (const ManagerHabits& h : kHabits)
        if (h.kind == kind) return h;
    return kHabits[0];
}

std::string Describe(const UserAction& a) {
    using K = UserAction::Kind;
    switch (a.kind) {
        case K::kRestore: return "user restores";
        case K::kFullScreenOn: return "user: full screen on";
        case K::kFullScreenOff: return "user: full screen off";
        case K::kResize:
            return "user resizes to " + std::to_string(a.size.width()) + "x" +
                   std::to_string(a.size.height());
        case K::kInput: return "user clicks the window";
        case K::kBottomPanel: return "bottom panel comes or goes";
        case K::kLeftPanel: return "left panel comes or goes";
        case K::kManagerStart: return std::string(HabitsOf(a.manager).name) + " starts";
        case K::kManagerReplace:
            return std::string(HabitsOf(a.manager).name) + " replaces the manager";
        case K::kManagerLeave: return "the manager leaves";
        case K::kFloat: return "user floats the window";
    }
    return "?";
}

SimulatedDesk::SimulatedDesk(const DeskSetup& setup)
    : random_(setup.seed),
      bottomPanel_(setup.bottomPanel),
      leftPanel_(setup.leftPanel),
      keepLog_(setup.keepLog) {
    monitor_ = {QRect(QPoint(0, 0), setup.screen), QPoint(0, 0), qreal(setup.scale)};
    qtGeometry_ = setup.restored;
    client_ = qtToldNative_ = placement::ToScreenPixels(setup.restored, monitor_);
    Note([&] {
        return "screen " + Text(monitor_.native) + " scale " + std::to_string(setup.scale) +
               ", restored " + Text(setup.restored) + (bottomPanel_ ? ", bottom panel" : "") +
               (leftPanel_ ? ", left panel" : "");
    });
    if (setup.manager) StartManager(*setup.manager);
}

std::optional<ManagerKind> SimulatedDesk::Manager() const {
    if (!manager_) return std::nullopt;
    return manager_->habits->kind;
}

QRect SimulatedDesk::WorkAreaAtMost() const {
    const int s = int(monitor_.scale);
    const int bar = manager_ && manager_->habits->barIsStrut ? manager_->habits->ownBar : 0;
    return monitor_.native.marginsRemoved(QMargins(
        leftPanel_ ? kLeftPanel * s : 0, 0, 0, std::max(bar, bottomPanel_ ? kBottomPanel * s : 0)));
}

QRect SimulatedDesk::WorkArea() const {
    QRect area = WorkAreaAtMost();
    if (manager_)
        area.setBottom(
            std::min(area.bottom(), monitor_.native.bottom() - manager_->habits->ownBar));
    return area;
}

QRect SimulatedDesk::ScreenGeometry() const {
    return QRect(monitor_.origin, monitor_.native.size() / monitor_.scale);
}

void SimulatedDesk::At(qint64 delay, std::function<void()> run) {
    due_.push({now_ + delay, order_++, std::move(run)});
}

int SimulatedDesk::Delay(int from, int to) {
    return from + int(random_() % std::uint64_t(to - from + 1));
}

void SimulatedDesk::RunFor(qint64 ms) {
    const qint64 end = now_ + ms;
    while (!due_.empty() && due_.top().at <= end) {
        Timed next = due_.top();
        due_.pop();
        now_ = next.at;
        next.run();
    }
    now_ = end;
}

std::string SimulatedDesk::Log() const {
    std::string out;
    for (const std::string& line : log_) out += "  " + line + "\n";
    return out;
}

// ---- What the user and the desk do.

void SimulatedDesk::Show() { Deliver(Event::kShow); }

void SimulatedDesk::Act(const UserAction& a) {
    using K = UserAction::Kind;
    Note([&] { return ">>> " + Describe(a); });
    switch (a.kind) {
        case K::kRestore: ToManager([this](Running& m) { UnmaximiseBy(m); }); break;
        case K::kFullScreenOn:
        case K::kFullScreenOff: {
            const bool on = a.kind == K::kFullScreenOn;
            // The form hears a program's request at once, before the manager
            // has carried it out.
            if (on && a.byProgram && qtVisible_)
                At(1, [this] { Deliver(Event::kFullScreenAsked); });
            // A manager's key, or a request, reaches only a window the
            // manager has taken in by then: a new one reads the state when
            // it takes the window in.
            if (!manager_ || !manager_->adopted) break;
            ToManager([this, on](Running& m) {
                if (!m.habits->maximises || !m.adopted) return;
                userFullScreen_ = on;
                FullScreenBy(m, on);
            });
            break;
        }
        case K::kResize:
            ToManager([this, size = a.size](Running& m) {
                if (m.habits->maximises) ConfigureBy(m, QRect(client_.topLeft(), size), true);
            });
            break;
        case K::kInput: At(Delay(0, 5), [this] { Deliver(Event::kUserInput); }); break;
        case K::kBottomPanel:
            bottomPanel_ = !bottomPanel_;
            PanelsChanged();
            break;
        case K::kLeftPanel:
            leftPanel_ = !leftPanel_;
            PanelsChanged();
            break;
        case K::kManagerStart:
            if (!manager_) StartManager(a.manager);
            break;
        case K::kManagerReplace:
            if (manager_) StopManager();
            StartManager(a.manager);
            break;
        case K::kManagerLeave:
            if (manager_) StopManager();
            break;
        case K::kFloat:
            ToManager([this](Running& m) {
                if (!m.habits->tiles || !m.adopted || m.fullScreen || m.floating) return;
                // At the size the window itself last asked for, in the middle,
                // but never larger than the work area (i3's floating_maximum_size).
                m.floating = true;
                const QSize size = placement::ToScreenPixels(qtGeometry_, monitor_)
                                       .size()
                                       .boundedTo(WorkArea().size());
                QRect client(QPoint(), size);
                client.moveCenter(WorkArea().center());
                SetClient(client);
            });
            break;
    }
}

void SimulatedDesk::PanelsChanged() {
    Note([&] { return "work area now " + Text(WorkArea()); });
    At(Delay(1, 20), [this] { Deliver(Event::kWorkAreaChanged); });
    // A manager fits the windows it keeps maximised to the new area.
    ToManager([this](Running& m) {
        if (m.habits->maximises && !m.fullScreen &&
            (m.maximised || (m.habits->tiles && !m.floating && m.adopted)))
            FitBy(m);
    });
}

// ---- The machine and Qt.

void SimulatedDesk::Deliver(Event event) {
    const placement::State before = machine_.Now();
    const placement::Requests requests = machine_.Handle(event, *this);
    Note([&] {
        return std::string("machine ") + placement::Name(before) + " hears " +
               placement::Name(event) + " -> " + placement::Name(machine_.Now()) + " " +
               placement::Describe(requests);
    });
    for (const placement::Request& r : requests) Carry(r);
}

void SimulatedDesk::Carry(const placement::Request& r) {
    bool changes = false;
    switch (r.kind) {
        case RequestKind::kShowMaximised: QtShowMaximised(changes); break;
        case RequestKind::kAskManager:
            changes = true;
            ToManager([this](Running& m) {
                if (m.habits->hearsPrograms) MaximiseBy(m);
            });
            break;
        case RequestKind::kDropMaximised:
            changes = true;
            ToManager([this](Running& m) {
                if (m.habits->hearsPrograms) UnmaximiseBy(m);
            });
            break;
        case RequestKind::kHold:
            changes = qtGeometry_ != r.place || qtFixed_ != r.place.size();
            if (changes) QtHold(r.place);
            break;
        case RequestKind::kUnfix: QtUnfix(); break;
        // Each timer is single-shot: starting it again drops what was due.
        case RequestKind::kStartRecheck: {
            const std::uint64_t generation = ++recheck_;
            At(r.ms, [this, generation] {
                if (generation == recheck_) Deliver(Event::kRecheckDue);
            });
            break;
        }
        case RequestKind::kStartRechoose: {
            const std::uint64_t generation = ++rechoose_;
            At(r.ms, [this, generation] {
                if (generation == rechoose_) Deliver(Event::kRechooseDue);
            });
            break;
        }
        case RequestKind::kStartAnswer: {
            const std::uint64_t generation = ++answer_;
            At(r.ms, [this, generation] {
                if (generation == answer_) Deliver(Event::kAnswerDue);
            });
            break;
        }
    }
    if (changes) lastChangingRequest_ = now_;
}

// Qt writes the state itself before the first map; on a mapped window it
// sends the manager what differs from its own belief, and nothing when it
// believes the window maximised already. Leaving full screen is part of
// maximising in Qt's eyes.
void SimulatedDesk::QtShowMaximised(bool& changes) {
    const Atoms want{true, false};
    if (!qtVisible_) {
        changes = true;
        qtVisible_ = true;
        qtState_ = want;
        atoms_ = want;
        mapRequested_ = true;
        Note([] { return "Qt writes the maximised state and maps the window"; });
        if (manager_)
            ToManager([this](Running& m) { Adopt(m); });
        else
            At(Delay(1, 10), [this] { exposed_ = true; });
        return;
    }
    if (qtState_ == want) return;
    changes = true;
    const Atoms was = qtState_;
    qtState_ = want;
    Note([] { return "Qt asks the manager to maximise"; });
    ToManager([this, was](Running& m) {
        if (!m.habits->hearsPrograms) return;
        if (was.fullScreen) FullScreenBy(m, false);
        if (!was.maximised) MaximiseBy(m);
    });
}

// The form's Hold: the size freed, the geometry set (Qt's at once, the
// server's through the manager when one runs), then fixed there.
void SimulatedDesk::QtHold(const QRect& place) {
    QtUnfix();
    qtGeometry_ = place;
    const QRect native = placement::ToScreenPixels(place, monitor_);
    if (manager_)
        ToManager([this, native](Running& m) { ConfigureBy(m, native, false); });
    else
        SetClient(native);
    qtFixed_ = place.size();
    fixed_ = native.size();
    ToManager([this](Running& m) {
        if (m.habits->dropsMaximisedWhenFixed && m.maximised && !m.fullScreen && fixed_) {
            Note([] { return "manager drops the maximised state of a window of fixed size"; });
            UnmaximiseBy(m);
        }
    });
}

// A manager fits a window it keeps maximised anew once its size is free:
// the hints changed, and it applies its constraints again.
void SimulatedDesk::QtUnfix() {
    if (qtFixed_.isEmpty()) return;
    qtFixed_ = QSize();
    fixed_.reset();
    ToManager([this](Running& m) {
        if (m.habits->maximises && m.maximised && !m.fullScreen) FitBy(m);
    });
}

void SimulatedDesk::QtLearnState() {
    if (!qtVisible_) return;
    qtState_ = atoms_;
    if (qtReported_ == atoms_) return;
    qtReported_ = atoms_;
    Deliver(qtState_.fullScreen  ? Event::kStateFullScreen
            : qtState_.maximised ? Event::kStateMaximised
                                 : Event::kStateNormal);
}

void SimulatedDesk::QtLearnGeometry() {
    if (client_ == qtToldNative_) return;
    qtToldNative_ = client_;
    const qreal s = monitor_.scale;
    const QPoint at = client_.topLeft() - monitor_.origin;
    qtGeometry_ = QRect(monitor_.origin + QPoint(qRound(at.x() / s), qRound(at.y() / s)),
                        QSize(qRound(client_.width() / s), qRound(client_.height() / s)));
    Deliver(Event::kMovedOrResized);
}

void SimulatedDesk::SetClient(const QRect& native) {
    if (native == client_) return;
    client_ = native;
    Note([&] { return "window now " + Text(client_) + ", frame " + Text(Frame()); });
    if (mapRequested_) At(Delay(1, 15), [this] { QtLearnGeometry(); });
}

void SimulatedDesk::SetAtoms(Atoms atoms) {
    if (atoms == atoms_) return;
    atoms_ = atoms;
    Note([&] {
        return std::string("_NET_WM_STATE now") + (atoms_.maximised ? " maximised" : "") +
               (atoms_.fullScreen ? " full-screen" : "") +
               (atoms_.maximised || atoms_.fullScreen ? "" : " empty");
    });
    // The form's watch hears every write; Qt reads the state only when it
    // comes to it.
    At(Delay(1, 15), [this] {
        if (qtVisible_) Deliver(Event::kStateWritten);
        QtLearnState();
    });
}

// ---- The manager.

void SimulatedDesk::ToManager(std::function<void(Running&)> handle) {
    if (!manager_) return;
    const unsigned long identity = manager_->identity;
    const qint64 at = std::max(now_ + Delay(1, 40), manager_->busyUntil);
    manager_->busyUntil = at;
    At(at - now_, [this, identity, handle = std::move(handle)] {
        if (manager_ && manager_->identity == identity) handle(*manager_);
    });
}

void SimulatedDesk::StartManager(ManagerKind kind) {
    const ManagerHabits& h = HabitsOf(kind);
    QMargins extents = h.extents;
    extents.setTop(extents.top() + Delay(0, h.titleSpread));
    manager_.emplace();
    manager_->habits = &h;
    manager_->identity = ++identities_;
    manager_->extents = extents;
    Note([&] { return std::string(h.name) + " takes the screen"; });
    if (now_ > 0 || qtVisible_) At(Delay(1, 30), [this] { Deliver(Event::kManagerChanged); });
    // One that comes late takes in the window as it stands.
    if (mapRequested_) ToManager([this](Running& m) { Adopt(m); });
}

// The window goes back to the root where its client was, the state as the
// manager left it; a map the manager had not carried out yet is done.
void SimulatedDesk::StopManager() {
    Note([&] { return std::string(manager_->habits->name) + " leaves"; });
    manager_.reset();
    extents_ = QMargins();
    if (mapRequested_ && !exposed_) At(Delay(1, 10), [this] { exposed_ = true; });
    At(Delay(1, 30), [this] { Deliver(Event::kManagerChanged); });
}

QMargins SimulatedDesk::ExtentsOf(const Running& m) const {
    return m.fullScreen ? QMargins() : m.extents;
}

// The frame goes where the client was (its gravity the top-left), then the
// state the window carries is taken as a request.
void SimulatedDesk::Adopt(Running& m) {
    if (m.adopted) return;
    m.adopted = true;
    extents_ = ExtentsOf(m);
    Note([&] { return std::string(m.habits->name) + " takes the window in"; });
    SetClient(client_.translated(extents_.left(), extents_.top()));
    exposed_ = true;
    if (!m.habits->maximises) return;
    const Atoms carried = atoms_;
    if (m.habits->tiles) {
        // Into a tile, whatever the window asked; a state it does not
        // support is taken off.
        FitBy(m);
        if (carried.fullScreen) FullScreenBy(m, true);
        AtomsBy(m);
        return;
    }
    if (carried.fullScreen) {
        // Full screen from the start: what it leaves it for is what this
        // manager would make of the window now.
        m.maximised = carried.maximised;
        m.restored = client_;
        FullScreenBy(m, true);
        m.beforeFull = carried.maximised ? WorkArea() : m.restored.marginsAdded(m.extents);
    } else if (carried.maximised) {
        MaximiseBy(m);
    }
    AtomsBy(m);
}

void SimulatedDesk::MaximiseBy(Running& m) {
    if (!m.habits->maximises || m.habits->tiles || !m.adopted || m.maximised) return;
    if (m.habits->dropsMaximisedWhenFixed && fixed_) {
        Note([] { return "manager will not maximise a window of fixed size"; });
        AtomsBy(m);
        return;
    }
    if (m.habits->refusesWhenLeastSizeFills && fixed_) {
        const QSize least = *fixed_ + QSize(m.extents.left() + m.extents.right(),
                                            m.extents.top() + m.extents.bottom());
        if (least.width() >= WorkArea().width() && least.height() >= WorkArea().height()) {
            Note([] { return "manager will not maximise: the least size fills the work area"; });
            AtomsBy(m);
            return;
        }
    }
    m.maximised = true;
    if (m.fullScreen) {
        m.restored = m.beforeFull.marginsRemoved(m.extents);
    } else {
        m.restored = client_;
        FitBy(m);
    }
    AtomsBy(m);
}

void SimulatedDesk::UnmaximiseBy(Running& m) {
    if (!m.habits->maximises || !m.maximised) return;
    m.maximised = false;
    if (!m.fullScreen) SetClient(QRect(m.restored.topLeft(), Clamped(m.restored.size())));
    AtomsBy(m);
}

void SimulatedDesk::FullScreenBy(Running& m, bool on) {
    if (!m.habits->maximises || !m.adopted || on == m.fullScreen) return;
    if (on) {
        m.beforeFull = Frame();
        m.fullScreen = true;
        extents_ = ExtentsOf(m);
        SetClient(monitor_.native);
    } else {
        m.fullScreen = false;
        extents_ = ExtentsOf(m);
        if ((m.maximised || (m.habits->tiles && !m.floating)) && m.habits->refitsAfterFullScreen)
            FitBy(m);
        else
            // Back where it was: maximised at the size of before, however
            // the work area changed meanwhile.
            SetClient(m.beforeFull.marginsRemoved(extents_));
    }
    AtomsBy(m);
}

// A resize takes the window out of its maximised state on every manager; a
// full-screen window stays as it is.
void SimulatedDesk::ConfigureBy(Running& m, const QRect& client, bool user) {
    if (m.fullScreen && m.habits->endsFullScreenAtResize && !user) {
        Note([] { return "manager ends the full screen at a program's resize"; });
        m.fullScreen = false;
        extents_ = ExtentsOf(m);
        AtomsBy(m);
    }
    if (m.fullScreen) return;
    // A tile keeps its size; a floating window takes what it is given.
    if (m.habits->tiles && !m.floating) {
        FitBy(m);
        return;
    }
    if (m.habits->maximises && m.maximised) {
        m.maximised = false;
        AtomsBy(m);
    }
    SetClient(user ? QRect(client.topLeft(), Clamped(client.size())) : client);
}

// A window of fixed size keeps it: the frame goes to the work area's
// corner, however far it then reaches.
void SimulatedDesk::FitBy(Running& m) {
    Note([&] { return std::string(m.habits->name) + " fits the frame to the work area"; });
    QMargins inside = ExtentsOf(m);
    // Only the title bar inside; the borders go off the screen.
    if (m.habits->bordersPastEdge && !m.habits->tiles)
        inside = QMargins(0, inside.top() - inside.left(), 0, 0);
    const QRect client = WorkArea().marginsRemoved(inside);
    // A tile is a tile, whatever size the window holds itself to.
    SetClient(fixed_ && !m.habits->tiles ? QRect(client.topLeft(), *fixed_) : client);
}

void SimulatedDesk::AtomsBy(Running& m) {
    if (m.fullScreen)
        SetAtoms({m.maximised && !m.habits->fullScreenReplacesMaximised, true});
    else
        SetAtoms({m.maximised, false});
}

QSize SimulatedDesk::Clamped(QSize size) const {
    if (fixed_) return *fixed_;
    return size.expandedTo(QSize(100, 100));
}

}  // namespace placement_test

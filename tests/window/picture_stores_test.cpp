// The picture stores: each holds its own picture exactly as Qt's readers
// decode the embedded file, whenever it was decoded, and
// a picture that cannot be decoded ends the program with the run-time
// error at the moment it is needed: at start-up for the first frame's,
// at the schedule's tick for the others.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QTemporaryDir>

#include "assets/pictures.h"
#include "picture/picture.h"
#include "runtime/run_time_error.h"
#include "tests/window/window_fixture.h"
#include "toolkit/fatal_error.h"

namespace {

using window_test::WindowTest;

struct Store {
    const char* name;
    toolkit::PictureBox& (*box)(test_support::frmDemoControls&);
    const char* path;
};

void PrintTo(const Store& s, std::ostream* os) { *os << s.name; }

#define STORE(member, file)                                               \
    Store {                                                               \
#member, [](test_support::frmDemoControls &                       \
                    c) -> toolkit::PictureBox& { return c.member; }, file \
    }

const Store kStores[] = {
    STORE(WatchCase, assets::kWatchCase), STORE(Back1, assets::kBack1),
    STORE(Back2, assets::kBack2),         STORE(Back3, assets::kBack3),
    STORE(back4, assets::kBack4),         STORE(Back5, assets::kBack5),
    STORE(ModelA, assets::kModelA),       STORE(ModelB, assets::kModelB),
    STORE(ModelC, assets::kModelC),       STORE(ModelD, assets::kModelD),
};

class PictureStore : public WindowTest, public testing::WithParamInterface<Store> {};

// Qt's own readers are the reference: the direct decoders must give the
// same pixels, rows in the same order, in the store the file belongs to.
TEST_P(PictureStore, HoldsItsFileAsQtDecodesIt) {
    const Store& store = GetParam();
    const QImage want = QImage(QString(store.path)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(want.isNull());
    const QImage got = store.box(controls()).GetPicture();
    EXPECT_EQ(got.format(), QImage::Format_RGB32);
    EXPECT_IMAGE_EQ(got, want);
}

INSTANTIATE_TEST_SUITE_P(EachStore, PictureStore, testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

// A copy of an embedded picture under a path of its own, so that its
// decoding is this test's alone; or a damaged file.
class PictureFile {
public:
    explicit PictureFile(const char* resource, qsizetype keep = -1) {
        QFile in{QString(resource)};
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        path_ = dir_.filePath(QStringLiteral("picture") + QString(resource).section('.', -1));
        QFile out(path_);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(keep < 0 ? bytes : bytes.left(keep));
    }
    const QString& Path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

// Decoded on first use, the picture is its file's, and its size is known
// from the header before that.
TEST(DeferredPicture, DecodedOnFirstUseGivesQtsPixels) {
    for (const char* resource : {assets::kBack2, assets::kModelC}) {
        SCOPED_TRACE(resource);
        const QImage want = QImage(QString(resource)).convertToFormat(QImage::Format_RGB32);
        const PictureFile file(resource);
        EXPECT_EQ(picture::PictureOf(file.Path()).Size(), want.size());
        EXPECT_IMAGE_EQ(picture::PictureOf(file.Path()).Get(), want);
    }
}

// A failed decoding is raised where the picture is asked for, every time,
// also after unheld pictures were let go: never an empty or partial
// picture.
TEST(DeferredPicture, AFailedDecodingRaisesAtEveryRequest) {
    const PictureFile cut(assets::kBack4, 4000);  // a JPEG cut short
    for (int i = 0; i < 2; ++i) {
        try {
            picture::PictureOf(cut.Path()).Get();
            ADD_FAILURE() << "no error";
        } catch (const runtime::RunTimeError& e) {
            EXPECT_EQ(e.number(), runtime::kInvalidPicture);
        }
        picture::ForgetUnheldPictures();
    }
}

// A picture somebody still holds keeps its one decoding; one that only its
// decoding holds is let go, and decoded again, the same, when next asked
// for. A new decoding is a new image, with a new cache key.
TEST(DeferredPicture, LetsGoOfWhatNobodyHoldsAndDecodesItAgain) {
    for (const char* resource : {assets::kBack3, assets::kModelA}) {
        SCOPED_TRACE(resource);
        const QImage want = QImage(QString(resource)).convertToFormat(QImage::Format_RGB32);
        const PictureFile file(resource);
        const picture::DeferredPicture picture = picture::PictureOf(file.Path());
        QImage held = picture.Get();
        const qint64 first = held.cacheKey();
        picture::ForgetUnheldPictures();
        EXPECT_EQ(picture.Get().cacheKey(), first) << "let go while held";

        held = QImage();
        picture::ForgetUnheldPictures();
        const QImage again = picture.Get();
        EXPECT_NE(again.cacheKey(), first) << "kept although nobody holds it";
        EXPECT_IMAGE_EQ(again, want);
    }
}

// In the window, for both schedules: a picture the working box no longer
// shows is let go by its store, the one it shows is kept, and a picture
// shown again is its file's pixels.
struct Swap {
    const char* name;
    toolkit::Timer& (*timer)(test_support::frmDemoControls&);
    toolkit::PictureBox& (*shown)(test_support::frmDemoControls&);  // the working box
    toolkit::PictureBox& (*first)(test_support::frmDemoControls&);  // its store at start-up
    toolkit::PictureBox& (*next)(test_support::frmDemoControls&);   // its store at `minute`
    int minute, firstAgain;  // the schedule's minutes for `next` and for `first` again
    const char* firstFile;
};

void PrintTo(const Swap& s, std::ostream* os) { *os << s.name; }

#define CONTROL(type, member) [](test_support::frmDemoControls& c) -> type& { return c.member; }

const Swap kSwaps[] = {
    {"Background", CONTROL(toolkit::Timer, Timer3), CONTROL(toolkit::PictureBox, picBlend),
     CONTROL(toolkit::PictureBox, Back1), CONTROL(toolkit::PictureBox, Back2), 4, 56,
     assets::kBack1},
    {"Photograph", CONTROL(toolkit::Timer, Timer2), CONTROL(toolkit::PictureBox, NewModel),
     CONTROL(toolkit::PictureBox, ModelB), CONTROL(toolkit::PictureBox, ModelA), 15, 25,
     assets::kModelB},
};

class ScheduleSwap : public WindowTest, public testing::WithParamInterface<Swap> {};

TEST_P(ScheduleSwap, LetsGoOfThePictureItReplaced) {
    const Swap& s = GetParam();
    auto& c = controls();
    c.Form_Load();
    const qint64 first = s.first(c).GetPicture().cacheKey();
    ASSERT_EQ(s.shown(c).GetPicture().cacheKey(), first);

    c.state.CurMinute = static_cast<std::int16_t>(s.minute);
    s.timer(c).Fire();
    const qint64 next = s.next(c).GetPicture().cacheKey();
    EXPECT_EQ(s.shown(c).GetPicture().cacheKey(), next);
    EXPECT_NE(s.first(c).GetPicture().cacheKey(), first) << "kept after it was replaced";

    c.state.CurMinute = static_cast<std::int16_t>(s.firstAgain);
    s.timer(c).Fire();
    EXPECT_EQ(s.shown(c).GetPicture().cacheKey(), s.first(c).GetPicture().cacheKey());
    EXPECT_NE(s.next(c).GetPicture().cacheKey(), next) << "kept after it was replaced";
    EXPECT_IMAGE_EQ(s.shown(c).GetPicture(),
                    QImage(QString(s.firstFile)).convertToFormat(QImage::Format_RGB32));
}

INSTANTIATE_TEST_SUITE_P(BothSchedules, ScheduleSwap, testing::ValuesIn(kSwaps),
                         [](const auto& info) { return std::string(info.param.name); });

// A store whose picture cannot be decoded ends the program with the
// run-time error when that picture is first needed, and not before.
struct LateFailure {
    const char* name;
    const char* resource;  // a damaged copy of this file goes into the store
    toolkit::PictureBox& (*box)(test_support::frmDemoControls&);
    int minute;  // the schedule's tick that first needs it; 0: start-up
};

void PrintTo(const LateFailure& f, std::ostream* os) { *os << f.name; }

const LateFailure kLateFailures[] = {
    {"FirstBackgroundAtStartUp", assets::kBack1,
     [](test_support::frmDemoControls& c) -> toolkit::PictureBox& { return c.Back1; }, 0},
    {"CaseAtStartUp", assets::kWatchCase,
     [](test_support::frmDemoControls& c) -> toolkit::PictureBox& { return c.WatchCase; }, 0},
    {"BackgroundAtItsFirstTick", assets::kBack3,
     [](test_support::frmDemoControls& c) -> toolkit::PictureBox& { return c.Back3; }, 7},
    {"PhotographAtItsFirstTick", assets::kModelC,
     [](test_support::frmDemoControls& c) -> toolkit::PictureBox& { return c.ModelC; }, 31},
};

class PictureThatCannotBeDecoded : public WindowTest,
                                   public testing::WithParamInterface<LateFailure> {};

TEST_P(PictureThatCannotBeDecoded, EndsTheProgramWhenFirstNeeded) {
    const LateFailure& f = GetParam();
    const PictureFile cut(f.resource, 100);
    // Given to the store without a word: nothing needs it yet.
    f.box(controls()).SetPicture(picture::PictureOf(cut.Path()));
    EXPECT_EXIT(
        {
            if (f.minute == 0) w().Start();
            // The rest of the scene runs as usual until the schedule needs it.
            controls().Form_Load();
            controls().Timer1.Fire();
            controls().Timer4.Fire();
            controls().state.CurMinute = static_cast<std::int16_t>(f.minute);
            std::fputs("the schedule's ticks\n", stderr);
            controls().Timer2.Fire();
            controls().Timer3.Fire();
            std::exit(0);
        },
        ::testing::ExitedWithCode(toolkit::kRunTimeErrorExitCode),
        f.minute == 0 ? "Run-time error '481': Invalid picture"
                      : "the schedule's ticks.*Run-time error '481': Invalid picture");
}

INSTANTIATE_TEST_SUITE_P(Stores, PictureThatCannotBeDecoded, testing::ValuesIn(kLateFailures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

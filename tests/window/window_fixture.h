#pragma once
// A demo window on a deterministic world: the clock shows what the test
// says, the tick count advances by a set step per reading, and the random
// draw is fixed. Handlers are called directly; no timer is waited for.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>

#include <QImage>

#include "tests/support/blit_model.h"
#include "tests/support/demo_controls.h"
#include "tests/support/image_compare.h"
#include "window/demo_window.h"
#include "window/services.h"

namespace window_test {

using test_support::BlitArgs;
using test_support::ConstPixelView;
using test_support::frmDemoControls;
using test_support::ModelBlit;
using test_support::PixelView;

struct FakeWorld {
    window::LocalTime time{10, 20, 30};
    std::deque<window::LocalTime> script;  // read first, one per reading, then `time`
    std::int32_t tick = 5000;
    std::int32_t tickStep = 7;  // each reading of the tick count advances it
    float draw = 0.55f;         // floor(5.5) mod 4 + 1 = direction 2
    int timeReads = 0;

    window::Services Services() {
        window::Services s;
        s.now = [this] {
            ++timeReads;
            if (script.empty()) return time;
            const window::LocalTime t = script.front();
            script.pop_front();
            return t;
        };
        s.tickCount = [this] {
            const std::int32_t t = tick;
            tick = static_cast<std::int32_t>(static_cast<std::uint32_t>(tick) + tickStep);
            return t;
        };
        s.randomize = [] {};
        s.rnd = [this] { return draw; };
        return s;
    }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        demo = std::make_unique<window::frmDemo>(world.Services());
        controlView = std::make_unique<frmDemoControls>(*demo);
    }

    window::frmDemo& w() { return *demo; }
    frmDemoControls& controls() { return *controlView; }
    const window::SceneState& state() { return controls().state; }
    QImage Canvas() { return controls().picBlend.PersistentImage().copy(); }

    // The canvas a composite of `top` at (x, y) over `under` must give.
    static QImage Composite(QImage under, const QImage& top, int x, int y, int alpha) {
        under = under.convertToFormat(QImage::Format_RGB32);
        const QImage src = top.convertToFormat(QImage::Format_RGB32);
        BlitArgs args;
        args.DstX = x, args.DstY = y, args.DstW = src.width(), args.DstH = src.height();
        args.Alpha = static_cast<std::uint8_t>(alpha);
        ModelBlit(args, Words(under), Words(src));
        return under;
    }
    // An RGB32 picture's pixels as the model reads and writes them.
    static PixelView Words(QImage& img) {
        return {reinterpret_cast<std::uint32_t*>(img.bits()), img.width(), img.height(),
                img.bytesPerLine() / 4};
    }
    static ConstPixelView Words(const QImage& img) {
        return {reinterpret_cast<const std::uint32_t*>(img.constBits()), img.width(), img.height(),
                img.bytesPerLine() / 4};
    }

    FakeWorld world;
    std::unique_ptr<window::frmDemo> demo;
    std::unique_ptr<frmDemoControls> controlView;
};

}  // namespace window_test

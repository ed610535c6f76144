#!/usr/bin/env python3
"""Writes the seed corpus of the two fuzz targets into this folder.

fuzz_alpha_blend/: byte strings in the layout of fuzz/blit_case.h, one per
kind of call (placements on and off the surfaces, sizes that are zero,
negative or overflow, every kind of handle, mask keys with and without high
bits). fuzz_mci_wave/: tiny wave files of different encodings, some valid
and some with a lying header. Run it again after changing the layout.
"""

import math
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent

# --- fuzz_alpha_blend -------------------------------------------------------

SURFACE, NULL, MADE_UP, DELETED, MEMORY, SHARED = range(6)
SMALL, NEGATIVE, ANY, TINY = range(4)
MAGENTA, RAW, SOURCE_PIXEL, BLACK = range(4)
HIGH_BITS = 4


def blit(dst=(40, 30), src=(20, 15), seed=1, magenta=80, kinds=(SURFACE, SURFACE),
         made_up=0, pos=(5, 4, 0, 0), whole=(False,) * 4, size=(20, 15), size_modes=(SMALL, SMALL),
         alpha=128, key_mode=MAGENTA, key=0, flags=1, pixels=()):
    out = bytearray()
    out += bytes(((n - 1) % 48 for n in (*dst, *src)))
    out += struct.pack('<QB', seed, magenta)
    out += bytes(kinds)
    out += struct.pack('<I', made_up & 0xFFFFFFFF)
    out.append(sum(1 << i for i, w in enumerate(whole) if w))
    out += struct.pack('<4i', *pos)
    out.append(size_modes[0] | size_modes[1] << 4)
    out += struct.pack('<2i', *size)
    out += struct.pack('<BBIi', alpha, key_mode, key & 0xFFFFFFFF, flags)
    out += b''.join(struct.pack('<I', p) for p in pixels)
    assert len(out) == 55 + 4 * len(pixels)
    return bytes(out)


INT_MIN, INT_MAX = -2**31, 2**31 - 1

BLIT_SEEDS = {
    'inside': blit(),
    'hangs-off-every-edge': blit(pos=(-5, -5, 0, 0), size=(50, 40)),
    'source-off-its-surface': blit(pos=(2, 2, -4, 10)),
    'far-off-both': blit(pos=(INT_MIN, INT_MAX, INT_MAX, INT_MIN), whole=(True,) * 4),
    'wide-row-across': blit(pos=(-100000, 3, -99990, 0), whole=(True, False, True, False),
                            size=(200000, 1), size_modes=(ANY, SMALL)),
    'overflowing-count': blit(size=(65536, 32768), size_modes=(ANY, ANY)),
    'negative-sizes': blit(size=(-3, INT_MIN), size_modes=(NEGATIVE, NEGATIVE)),
    'zero-alpha': blit(alpha=0, flags=0),
    'full-alpha-mask-off': blit(alpha=255, flags=2, magenta=255),
    'key-with-high-bits': blit(key_mode=MAGENTA | HIGH_BITS, key=0x01000000),
    'key-from-source-pixel': blit(key_mode=SOURCE_PIXEL, key=7, flags=-1),
    'black-key-off-source': blit(key_mode=BLACK, pos=(0, 0, 10, 5)),
    'null-source': blit(kinds=(SURFACE, NULL)),
    'made-up-destination': blit(kinds=(MADE_UP, SURFACE), made_up=0x12345),
    'deleted-source': blit(kinds=(SURFACE, DELETED)),
    'memory-dcs': blit(kinds=(MEMORY, MEMORY), pos=(-3, 7, 1, -2)),
    'onto-itself': blit(kinds=(SURFACE, SHARED), pos=(3, 2, 0, 0)),
    'one-pixel-given': blit(dst=(1, 1), src=(1, 1), pos=(0, 0, 0, 0), size=(1, 1),
                            pixels=(0xFF010101, 0xFF000000)),
}

# --- fuzz_mci_wave ------------------------------------------------------------


def chunk(cid, body):
    pad = b'\0' if len(body) % 2 else b''
    return cid + struct.pack('<I', len(body)) + body + pad


def riff(*chunks, form=b'RIFF', size=None):
    body = b'WAVE' + b''.join(chunks)
    return form + struct.pack('<I', len(body) if size is None else size) + body


def fmt(tag, channels, rate, bits, block, extra=None):
    body = struct.pack('<HHIIHH', tag, channels, rate, rate * block, block, bits)
    if extra is not None:
        body += struct.pack('<H', len(extra)) + extra
    return chunk(b'fmt ', body)


def tone(n, scale):
    return [round(scale * math.sin(0.3 * i)) for i in range(n)]


def pcm16(frames=24, channels=1):
    return struct.pack(f'<{frames * channels}h', *tone(frames * channels, 20000))


def ima_adpcm():
    block, spb = 36, 65  # mono: 4 header bytes, then 2 samples a byte
    data = b''.join(struct.pack('<hBB', 100 * b, 10, 0) + bytes(range(b, b + 32)) for b in range(2))
    return riff(fmt(0x11, 1, 8000, 4, block, struct.pack('<H', spb)),
                chunk(b'fact', struct.pack('<I', 2 * spb)), chunk(b'data', data))


def ms_adpcm():
    block, spb = 32, 52  # mono: 7 header bytes, then 2 samples a byte
    coefs = [(256, 0), (512, -256), (0, 0), (192, 64), (240, 0), (460, -208), (392, -232)]
    extra = struct.pack('<HH', spb, len(coefs)) + b''.join(struct.pack('<hh', *c) for c in coefs)
    data = b''.join(struct.pack('<Bhhh', b, 16, 10 * b, -10 * b) + bytes(range(3 * b, 3 * b + 25))
                    for b in range(2))
    return riff(fmt(0x02, 1, 8000, 4, block, extra),
                chunk(b'fact', struct.pack('<I', 2 * spb)), chunk(b'data', data))


def gsm610():
    data = bytes((i * 37 + 11) & 0xFF for i in range(65))
    return riff(fmt(0x31, 1, 8000, 0, 65, struct.pack('<H', 320)),
                chunk(b'fact', struct.pack('<I', 320)), chunk(b'data', data))


KSDATAFORMAT_PCM = bytes.fromhex('0100000000001000800000aa00389b71')


def extensible():
    extra = struct.pack('<HI', 16, 0x3) + KSDATAFORMAT_PCM
    return riff(fmt(0xFFFE, 2, 22050, 16, 4, extra), chunk(b'data', pcm16(12, 2)))


def rf64():
    data = pcm16(20)
    rest = fmt(1, 1, 8000, 16, 2) + b'data' + struct.pack('<I', 0xFFFFFFFF) + data
    riff_size = 4 + 8 + 28 + len(rest)
    ds64 = chunk(b'ds64', struct.pack('<QQQI', riff_size, len(data), 20, 0))
    return riff(ds64, form=b'RF64', size=0xFFFFFFFF) + rest


def rifx():
    data = struct.pack(f'>{16}h', *tone(16, 9000))
    body = b'WAVE' + b'fmt ' + struct.pack('>IHHIIHH', 16, 1, 1, 8000, 16000, 2, 16) + \
        b'data' + struct.pack('>I', len(data)) + data
    return b'RIFX' + struct.pack('>I', len(body)) + body


def pcm(tag, bits, channels=1, frames=16, rate=8000, extra=None, data=None):
    block = channels * bits // 8
    if data is None:
        data = bytes((i * 29 + 3) & 0xFF for i in range(frames * block))
    return riff(fmt(tag, channels, rate, bits, block, extra), chunk(b'data', data))


def with_header_field(wave, offset, fmtstr, value):
    out = bytearray(wave)
    struct.pack_into(fmtstr, out, offset, value)
    return bytes(out)


PLAIN = pcm(1, 16, data=pcm16())
# Offsets in PLAIN: fmt body at 20 (channels 22, rate 24, block align 32), data size at 40.
WAVE_SEEDS = {
    'pcm-u8-mono.wav': pcm(1, 8, frames=40),
    'pcm-16-mono.wav': PLAIN,
    'pcm-16-stereo-list-chunk.wav': riff(fmt(1, 2, 44100, 16, 4), chunk(b'LIST', b'INFOISFT\3\0\0\0ab\0'),
                                          chunk(b'data', pcm16(10, 2))),
    'pcm-24-stereo.wav': pcm(1, 24, channels=2, frames=8),
    'pcm-32-mono.wav': pcm(1, 32, frames=8),
    'float-32.wav': pcm(3, 32, frames=8, extra=b'',
                        data=struct.pack('<8f', *(math.sin(i) for i in range(8)))),
    'float-64.wav': pcm(3, 64, frames=4, extra=b'',
                        data=struct.pack('<4d', *(math.cos(i) for i in range(4)))),
    'mu-law.wav': pcm(7, 8, frames=32, extra=b''),
    'a-law.wav': pcm(6, 8, frames=32, extra=b''),
    'ima-adpcm.wav': ima_adpcm(),
    'ms-adpcm.wav': ms_adpcm(),
    'gsm610.wav': gsm610(),
    'extensible-pcm-16.wav': extensible(),
    'rf64-pcm-16.wav': rf64(),
    'rifx-pcm-16.wav': rifx(),
    'bad-data-longer-than-file.wav': with_header_field(PLAIN, 40, '<I', 100000),
    'bad-rate-zero.wav': with_header_field(PLAIN, 24, '<I', 0),
    'bad-channels-zero.wav': with_header_field(PLAIN, 22, '<H', 0),
    'bad-absurd-block-align.wav': with_header_field(PLAIN, 32, '<H', 0xFFFF),
    'bad-huge-channel-count.wav': with_header_field(PLAIN, 22, '<H', 60000),
    'bad-cut-in-header.wav': PLAIN[:30],
    'bad-no-data-chunk.wav': riff(fmt(1, 1, 8000, 16, 2)),
    'bad-riff-size-lies.wav': with_header_field(PLAIN, 4, '<I', 0x7FFFFFF0),
}


# Generated mode of fuzz_mci_wave (odd first byte): encoding index (u8, s16,
# s24, s32, float, double), channels - 1, rate code (rate = 1 + 3 * code),
# flags (1 extensible, 2 chunk before data, 4 chunk after, 0x18 data size
# lies, 0x60 cut), where to cut or by how much to lie, then the samples.
def plan(encoding, channels, rate_code, flags=0, cut_at=0, samples=b''):
    return bytes((1, encoding, channels - 1)) + struct.pack('<HBH', rate_code, flags, cut_at) + samples


NOISE = bytes((i * 73 + 11) % 256 for i in range(96))
WAVE_SEEDS.update({
    'plan-u8-mono.wav': plan(0, 1, 2666, samples=NOISE[:31]),
    'plan-s16-stereo-chunks.wav': plan(1, 2, 14700, flags=2 | 4, samples=NOISE[:64]),
    'plan-s24-three.wav': plan(2, 3, 16000, samples=NOISE[:90]),
    'plan-s32-extensible.wav': plan(3, 2, 16000, flags=1, samples=NOISE[:64]),
    'plan-float-extensible.wav': plan(4, 1, 14700, flags=1 | 4, samples=struct.pack('<4f', 0.5, -0.25, 1.5, 0)),
    'plan-double-stereo.wav': plan(5, 2, 16000, samples=struct.pack('<4d', 0.5, -0.25, 1e-300, -1)),
    'plan-size-lies.wav': plan(1, 1, 2666, flags=0x18, cut_at=40, samples=NOISE[:32]),
    'plan-size-lies-into-next-chunk.wav': plan(0, 1, 2666, flags=0x18 | 4, cut_at=3, samples=NOISE[:9]),
    'plan-cut-in-data.wav': plan(1, 2, 14700, flags=0x60, cut_at=5, samples=NOISE[:64]),
    'plan-cut-in-header.wav': plan(3, 1, 14700, flags=0x60, cut_at=60, samples=NOISE[:8]),
})


def write(folder, seeds):
    target = HERE / folder
    target.mkdir(exist_ok=True)
    for old in target.iterdir():
        old.unlink()
    for name, data in seeds.items():
        (target / name).write_bytes(data)
    print(f'{folder}: {len(seeds)} files, {sum(map(len, seeds.values()))} bytes')


if __name__ == '__main__':
    write('fuzz_alpha_blend', BLIT_SEEDS)
    write('fuzz_mci_wave', WAVE_SEEDS)

#!/usr/bin/env python3
"""Writes small hostile picture and sound files whose headers lie about their size.

Usage: craft.py KIND PATH, with KIND one of the names in CRAFTS below. The pictures are a few
hundred bytes, the WAVs take 4 kB on disk (the 3 GiB one is sparse) and the MP3 3.6 MB, so
none of them needs to live in the repository. damaged.sh uses most of them; jpeg-grey and
jpeg-wide are the other sizes a hidden frame header was seen to claim, for runs by hand.
"""
import os
import struct
import sys
import zlib


def segment(marker, payload):
    return bytes([0xFF, marker]) + struct.pack('>H', len(payload) + 2) + payload


def jpeg(width, height, components, before_frame=b''):
    """A baseline JPEG that libjpeg decodes all the way: flat tables, every block zero.

    before_frame goes right after the start-of-image marker, where libjpeg skips what it does not
    understand (with a warning) on its way to the frame header.
    """
    tables = segment(0xDB, b'\x00' + bytes([1] * 64))
    specs = b''.join(bytes([i + 1, 0x11, 0]) for i in range(components))
    frame = segment(0xC0, struct.pack('>BHHB', 8, height, width, components) + specs)
    # One code per table, the one-bit code 0: a DC difference of 0, then the end of the block.
    one_code = bytes([1] + [0] * 15) + b'\x00'
    huffman = segment(0xC4, b'\x00' + one_code + b'\x10' + one_code)
    scan = segment(0xDA, bytes([components]) +
                   b''.join(bytes([i + 1, 0x00]) for i in range(components)) + b'\x00\x3f\x00')
    return (b'\xff\xd8' + before_frame + tables + frame + huffman + scan + b'\x00' * 64 +
            b'\xff\xd9')


def png_chunk(kind, data):
    return (struct.pack('>I', len(data)) + kind + data +
            struct.pack('>I', zlib.crc32(kind + data)))


def png(width, height):
    """An RGB PNG whose header and first image data chunk are well formed."""
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) +
            png_chunk(b'IDAT', zlib.compress(b'\x00' * 64)) + png_chunk(b'IEND', b''))


def lying_wav(path, claimed, sparse):
    """A PCM WAV header claiming `claimed` bytes of samples, then 4 kB of them; with sparse, the
    file is as long as it claims, in holes that take no room on disk."""
    fmt = struct.pack('<HHIIHH', 1, 1, 44100, 88200, 2, 16)
    header = (b'RIFF' + struct.pack('<I', min(claimed + 36, 0xFFFFFFFF)) + b'WAVE' +
              b'fmt ' + struct.pack('<I', len(fmt)) + fmt +
              b'data' + struct.pack('<I', claimed))
    with open(path, 'wb') as out:
        out.write(header + b'\x00' * 4096)
        if sparse:
            out.truncate(len(header) + claimed)


def mp3_frames(path, count):
    """`count` silent MPEG-2.5 layer III frames at 8 kbit/s and 8 kHz, each 72 ms in 72 bytes."""
    header = b'\xff\xe3\x18\xc4'
    with open(path, 'wb') as out:
        out.write((header + b'\x00' * 68) * count)


def write(path, data):
    with open(path, 'wb') as out:
        out.write(data)


OVERSIZED = 65500
CRAFTS = {
    # The size reader used to stop at each of these, and pass the picture on undecided.
    'jpeg-junk': lambda p: write(p, jpeg(OVERSIZED, OVERSIZED, 3, b'\x00')),
    'jpeg-stuffed': lambda p: write(p, jpeg(OVERSIZED, OVERSIZED, 3, b'\xff\x00')),
    'jpeg-empty-app1': lambda p: write(p, jpeg(OVERSIZED, OVERSIZED, 3, b'\xff\xe1\x00\x00')),
    # 4.3 GB of grey.
    'jpeg-grey': lambda p: write(p, jpeg(OVERSIZED, OVERSIZED, 1, b'\x00')),
    # 1.2 GB: each side is below the largest texture, the total is not.
    'jpeg-wide': lambda p: write(p, jpeg(20000, 20000, 3)),
    'png-oversized': lambda p: write(p, png(65535, 65535)),
    # 3 GiB of samples claimed, in a file that long, or in one of 4 kB.
    'wav-huge': lambda p: lying_wav(p, 3 << 30, True),
    'wav-lying': lambda p: lying_wav(p, 3 << 30, False),
    # An hour of sound in 3.6 MB, which decodes to 635 MB.
    'mp3-huge': lambda p: mp3_frames(p, 50000),
}


if __name__ == '__main__':
    if len(sys.argv) != 3 or sys.argv[1] not in CRAFTS:
        sys.exit('usage: craft.py {%s} PATH' % '|'.join(CRAFTS))
    CRAFTS[sys.argv[1]](sys.argv[2])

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


def jpeg(width, height, components, before_frame=b'', adobe=None, scans=0):
    """A baseline JPEG that libjpeg decodes all the way: flat tables, every block zero.

    before_frame goes right after the start-of-image marker, where libjpeg skips what it does not
    understand (with a warning) on its way to the frame header. adobe, where given, is the colour
    transform of an Adobe marker (0: CMYK as it is, 2: YCCK). scans > 0 makes it progressive,
    with that many scans of the DC coefficients, each one decoded over the whole picture.
    """
    tables = segment(0xDB, b'\x00' + bytes([1] * 64))
    if adobe is not None:
        tables = segment(0xEE, b'Adobe' + struct.pack('>HHHB', 100, 0, 0, adobe)) + tables
    specs = b''.join(bytes([i + 1, 0x11, 0]) for i in range(components))
    frame = segment(0xC2 if scans else 0xC0,
                    struct.pack('>BHHB', 8, height, width, components) + specs)
    # One code per table, the one-bit code 0: a DC difference of 0, then the end of the block.
    one_code = bytes([1] + [0] * 15) + b'\x00'
    huffman = segment(0xC4, b'\x00' + one_code + b'\x10' + one_code)
    selectors = bytes([components]) + b''.join(bytes([i + 1, 0x00]) for i in range(components))
    if scans:
        # A bit a block: the whole picture's DC differences of 0.
        data = b'\x00' * (components * ((width + 7) // 8) * ((height + 7) // 8) // 8 + 1)
        body = (segment(0xDA, selectors + b'\x00\x00\x00') + data) * scans
    else:
        body = segment(0xDA, selectors + b'\x00\x3f\x00') + b'\x00' * 64
    return b'\xff\xd8' + before_frame + tables + frame + huffman + body + b'\xff\xd9'


def png_chunk(kind, data):
    return (struct.pack('>I', len(data)) + kind + data +
            struct.pack('>I', zlib.crc32(kind + data)))


def png(width, height, before_image=b'', image=None):
    """An RGB PNG whose header and first image data chunk are well formed; before_image goes
    between them. image, where given, replaces the image data chunk."""
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    if image is None:
        rows = (b'\x00' + b'\x80' * 3 * width) * height if width * height <= 1 << 16 else b''
        image = png_chunk(b'IDAT', zlib.compress(rows or b'\x00' * 64))
    return (b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) + before_image + image +
            png_chunk(b'IEND', b''))


def png_texts(count, size):
    """`count` compressed text chunks, each `size` bytes of text once inflated."""
    text = png_chunk(b'zTXt', b'Comment\x00\x00' + zlib.compress(b' ' * size, 9))
    return text * count


def png_image_past_end():
    """An image data chunk that claims 944 MB, of which the file holds a few bytes."""
    data = zlib.compress(b'\x00' * 64)
    return struct.pack('>I', 944 << 20) + b'IDAT' + data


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


def id3_mp3():
    """An ID3v2.4 tag whose album frame (Latin-1 text) claims 40000 bytes and holds 40, then one
    MPEG-1 layer III frame: what SDL_mixer's tag reader copied out of a small buffer."""
    frame = b'TALB' + bytes([0, 2, 0x38, 0x40, 0, 0]) + b'\x00' + b'a' * 39
    return b'ID3\x04\x00\x00' + bytes([0, 0, 0, len(frame)]) + frame + b'\xff\xfb\x90\x00' + \
        b'\x00' * 413


def module_behind_layer2():
    """A four-channel tracker module (one pattern, one looped sample) whose title starts with an
    MPEG-1 layer II frame header: SDL_mixer takes what is not layer III for a module."""
    title = b'\xff\xfd\x80\x00' + b'\x00' * 16
    first = b'\x00' * 22 + struct.pack('>HBBHH', 32, 0, 64, 0, 32)
    rest = (b'\x00' * 22 + struct.pack('>HBBHH', 0, 0, 0, 0, 1)) * 30
    orders = bytes([1, 127]) + bytes(128)
    pattern = bytes([0x01, 0xAC, 0x10, 0x00]) + bytes(1020)
    return title + first + rest + orders + b'M.K.' + pattern + bytes([64, 192]) * 32


def slow_wav(path):
    """A WAV of 1 Hz 8-bit mono, whose 600 samples SDL would stretch 44,100-fold."""
    fmt = struct.pack('<HHIIHH', 1, 1, 1, 1, 1, 8)
    write(path, b'RIFF' + struct.pack('<I', 36 + 600) + b'WAVE' + b'fmt ' +
          struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', 600) + b'\x80' * 600)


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
    # What the two decoders took differently: grey with alpha, the four inks as they are and
    # as YCCK.
    'jpeg-two-components': lambda p: write(p, jpeg(16, 16, 2)),
    'jpeg-cmyk': lambda p: write(p, jpeg(16, 16, 4, adobe=0)),
    'jpeg-ycck': lambda p: write(p, jpeg(16, 16, 4, adobe=2)),
    # Junk between segments: a warning, which both decoders pass over.
    'jpeg-warning': lambda p: write(p, jpeg(16, 16, 3, b'\x00')),
    # More scans than any picture needs, each decoded over the whole picture.
    'jpeg-scans': lambda p: write(p, jpeg(256, 256, 3, scans=2000)),
    'png-oversized': lambda p: write(p, png(65535, 65535)),
    # Five compressed texts of 8 MB each before the image, which libpng and DevIL both keep.
    'png-texts': lambda p: write(p, png(16, 16, png_texts(5, 8 << 20))),
    'png-past-end': lambda p: write(p, png(16, 16, image=png_image_past_end())),
    'mp3-id3': lambda p: write(p, id3_mp3()),
    'mp3-module': lambda p: write(p, module_behind_layer2()),
    'wav-slow': slow_wav,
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

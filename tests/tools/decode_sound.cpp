// Writes a sound file as SDL_mixer decodes it for the game: signed 16-bit stereo at 44.1 kHz,
// native byte order, exactly the samples the mixer adds to its output.
//
//   decode_sound IN OUT
#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: decode_sound IN OUT\n");
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        std::fprintf(stderr, "decode_sound: no mixer: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(argv[1]);
    if (chunk == nullptr) {
        std::fprintf(stderr, "decode_sound: %s: %s\n", argv[1], Mix_GetError());
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    const bool written =
        out != nullptr && std::fwrite(chunk->abuf, 1, chunk->alen, out) == chunk->alen;
    const bool closed = out != nullptr && std::fclose(out) == 0;
    Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_Quit();
    if (!written || !closed) {
        std::fprintf(stderr, "decode_sound: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

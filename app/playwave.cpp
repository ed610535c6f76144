// playwave FILE: plays a wave file to its end on the default audio output.
// Exit status 0 when it played, 1 when a command failed (the error text goes
// to stderr), 2 for a wrong command line.

#include <cstdio>
#include <exception>
#include <string>

#include "sound/mci_cmd.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\nPlays the wave file FILE to its end.\n",
                     argc > 0 ? argv[0] : "playwave");
        return 2;
    }
    try {
        sound::MCICmd player;
        player.FileName(argv[1]);  // a path, never interpreted further
        if (player.PlaySound() == sound::kVbTrue) return 0;
        const std::string text = player.MCIError();
        std::fprintf(stderr, "playwave: %s\n", text.substr(0, text.find('\0')).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "playwave: %s\n", e.what());
    }
    return 1;
}

// vorne-loopback-server: the loopback game server, run by hand for the demo's connection.
//   vorne-loopback-server [--port N] [--host ADDRESS]
// Echoes every frame it receives (see loopback_server.h for the commands) until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include <pthread.h>

#include "tools/loopback-server/loopback_server.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: vorne-loopback-server [--port N] [--host ADDRESS]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long port = 0;
    std::string host = "127.0.0.1";
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if ((a == "--port" || a == "-p") && i + 1 < argc) {
            char* end = nullptr;
            port = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || port < 0 || port > 65535) return Usage();
        } else if (a == "--host" && i + 1 < argc) {
            host = argv[++i];
        } else {
            return Usage();
        }
    }
    // Interrupts are taken by sigwait below, never by a server thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        vorne::loopback::Server server(static_cast<std::uint16_t>(port), host);
        std::printf("vorne-loopback-server listening on %s:%u\n", server.Host().c_str(),
                    static_cast<unsigned>(server.Port()));
        std::fflush(stdout);
        int received = 0;
        sigwait(&signals, &received);
        server.Stop();
        std::printf("vorne-loopback-server stopped after %zu connections\n", server.Accepted());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorne-loopback-server: %s\n", e.what());
        return 1;
    }
    return 0;
}

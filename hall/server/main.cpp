// tikhograd-hall: the hall of fame's server.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include <pthread.h>

#include "hall/server/hall_cli.h"
#include "hall/server/hall_server.h"
#include "hall/store/entry_store.h"

int main(int argc, char** argv) {
    // The signals that stop the server are taken by the main thread alone:
    // blocked here, before any other thread starts, and waited for below.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a connection the client has closed would otherwise raise SIGPIPE and end the
    // process; ignored, it fails with EPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    const auto command = tg::hall::ParseHallArguments(std::vector<std::string>(argv + 1, argv + argc),
                                                      std::getenv("TIKHOGRAD_HALL_DATABASE"));
    if (!command) {
        std::cerr << "tikhograd-hall: " << command.Problem().Text << "\n";
        // Exit status 2 means bad arguments, 1 below a server that did not start.
        return 2;
    }
    if (command->Help) {
        std::cout << tg::hall::HallUsageText;
        return 0;
    }
    if (command->Version) {
        std::cout << "tikhograd-hall " TG_VERSION "\n";
        return 0;
    }
    for (const std::string& warning : command->Warnings) std::cerr << "tikhograd-hall: warning: " << warning << "\n";

    tg::hall::HallServer server(command->Settings);
    if (const tg::Outcome started = server.Start(); !started) {
        std::cerr << "tikhograd-hall: " << started.Text << "\n";
        return 1;
    }
    std::cerr << "tikhograd-hall: database " << tg::hall::AddressForLog(command->Settings.Database) << "\n";
    const std::string& host = command->Settings.ListenAddress;
    // An IPv6 address holds colons, so a URL needs it in brackets to set the port apart: ::1
    // becomes [::1].
    const bool ipv6 = host.find(':') != std::string::npos;
    // The flush by endl lets a reader on a pipe see the port at once.
    std::cout << "listening on http://" << (ipv6 ? "[" + host + "]" : host) << ":" << server.Port() << "/"
              << std::endl;
    int signal = 0;
    // A signal that came during the start is still pending, being blocked, so this returns at once
    // and the server stops in order.
    sigwait(&stopSignals, &signal);
    std::cerr << "tikhograd-hall: stopping (signal " << signal << ")\n";
    server.Stop();
    return 0;
}

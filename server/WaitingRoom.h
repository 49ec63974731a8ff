#pragma once

#include "ClientLimits.h"
#include "RequestBoundary.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace server {

// A client connection, with what it has sent of its next request.
struct ClientConnection {
    using Clock = std::chrono::steady_clock;

    int socket = -1;
    std::string address;  // the client's, numeric
    std::string received; // from the first byte of its next request on
    Clock::time_point requestBegan;
    bool continued = false; // the client was told "100 Continue" for this request
    std::size_t served = 0; // requests answered on it before
};

// Where connections wait, without a thread, until their next request has arrived whole: one
// thread watches them all and hands each whole request on. A request that does not arrive
// whole within the request limit from its first byte, and a connection silent for the idle
// limit, are closed. The room holds a bounded number of connections from each address and in
// all, and a bounded number of bytes: a newcomer beyond a bound takes the place of the longest
// waiting connection of its address (or of the address that holds the most), so clients that
// hold connections open cannot keep anyone else out, however many they are.
class WaitingRoom {
public:
    // Called on the room's thread with each connection whose request has arrived whole (or that
    // has sent all it may, which its reading then refuses).
    using Handover = std::function<void(ClientConnection)>;

    WaitingRoom(ClientLimits limits, std::size_t requestBytes, Handover handover);
    ~WaitingRoom();
    WaitingRoom(const WaitingRoom&) = delete;
    WaitingRoom& operator=(const WaitingRoom&) = delete;

    // A connection, new or back after a reply; from any thread. Once the room stops, the
    // connection is closed instead.
    void enter(ClientConnection connection);
    // Closes every waiting connection and ends the room's thread.
    void stop();

private:
    struct Waiting {
        ClientConnection connection;
        RequestBoundary boundary;
        ClientConnection::Clock::time_point deadline;
    };
    using Place = std::list<Waiting>::iterator;

    void run();
    void admit(ClientConnection connection);
    void receive(Place place);
    // Hands the connection on when its request is whole; tells its client to go on when it asks.
    void judge(Place place);
    void handOver(Place place);
    void close(Place place);
    // Takes the connection out of the room, as it is.
    ClientConnection leave(Place place);
    void makeRoomFor(const std::string& address);
    // How long the room's thread may sleep before the next deadline, in milliseconds.
    int untilNextDeadline() const;

    const ClientLimits m_limits;
    const std::size_t m_requestBytes;
    const Handover m_handover;
    const int m_events;
    const int m_wake;

    std::mutex m_inboxMutex;
    std::vector<ClientConnection> m_inbox;
    bool m_stopping = false;

    // The room's thread alone touches these: the waiting connections, longest waiting first.
    std::list<Waiting> m_waiting;
    std::unordered_map<int, Place> m_bySocket;
    std::map<std::string, std::size_t> m_perAddress;
    std::size_t m_bytes = 0;

    std::thread m_thread;
};

} // namespace server

#pragma once

#include "server/FrameCodec.h"
#include "server/LobbyDirectory.h"
#include "server/RoomProtocol.h"

#include <map>
#include <string>
#include <vector>

namespace pq::rooms
{
// A message for one connection, in the order it is to be written.
struct Delivery
{
    ConnId to;
    Json message;
};

// The room rules, with no I/O: greeting, lobbies, random join with its reservation, named join
// or create, properties echoed in one order per room, cached networked objects, calls, closing,
// master hand-over. The server feeds it parsed frames and writes what it returns; the tests' hub
// does the same in process. Time comes from the caller, so the rules run on any clock.
class RoomCore
{
public:
    struct Verdict
    {
        // The frame breaks the protocol: the connection is to be closed, for this reason.
        bool close = false;
        std::string reason;
    };

    explicit RoomCore(RoomLimits limits = {}) : limits(limits) {}

    void Open(ConnId conn);
    Verdict Handle(ConnId conn, const Json& frame, double now, std::vector<Delivery>& out);
    // A closed or dropped connection: it leaves its room and gives up its waits.
    void Close(ConnId conn, double now, std::vector<Delivery>& out);
    // Ends the reservations that ran out; their waiting random joins are served again.
    void Tick(double now, std::vector<Delivery>& out);

    bool Greeted(ConnId conn) const;
    size_t RoomCount() const { return rooms.size(); }
    size_t ConnectionCount() const { return clients.size(); }
    const RoomLimits& Limits() const { return limits; }

private:
    struct View
    {
        int id = 0;
        int owner = 0;
        std::string templateName;
        std::string scene;
        int group = 0;
        Json pos;
        Json rot;
    };

    struct Member
    {
        ConnId conn = 0;
        std::string name;
        std::map<std::string, int> props;
    };

    struct Room
    {
        std::string key;
        std::string name;
        std::string lobby;
        uint64_t age = 0;
        int maxPlayers = 2;
        bool open = true;
        bool cleanup = true;
        int nextActor = 1;
        int master = 0;
        std::map<int, Member> members;
        std::map<std::string, int> props;
        std::vector<View> views;
    };

    struct Client
    {
        bool greeted = false;
        std::string scope;
        std::string lobby;
        std::string room;
        int actor = 0;
    };

    Verdict Hello(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out);
    Verdict JoinLobby(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out);
    void JoinRandom(ConnId conn, Client& client, double now, std::vector<Delivery>& out);
    Verdict JoinOrCreate(ConnId conn, Client& client, const Json& frame, double now, std::vector<Delivery>& out);
    Verdict SetRoomProps(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out);
    Verdict SetPlayerProps(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out);
    Verdict Instantiate(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out);
    Verdict DestroyView(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out);
    Verdict Call(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out);
    Verdict SetName(ConnId conn, Client& client, const Json& frame, std::vector<Delivery>& out);

    void Enter(ConnId conn, Client& client, Room& room, bool created, std::vector<Delivery>& out);
    void Leave(Client& client, std::vector<Delivery>& out);
    void ServeWaiters(const std::string& lobby, double now, std::vector<Delivery>& out);
    void GiveUpWaits(ConnId conn, double now, std::vector<Delivery>& out);
    void UpdateListing(const Room& room);
    bool Joinable(const Room& room) const;
    Room* RoomOf(const Client& client);
    void ToRoom(const Room& room, const Json& message, ConnId except, std::vector<Delivery>& out) const;
    static void Fail(ConnId conn, const char* request, RoomError code, std::string reason, std::vector<Delivery>& out);
    bool IsIdentifier(const Json& value) const;
    // Reads {"key": int or null, ...} into writes; false when the shape is wrong.
    bool ReadWrites(const Json& value, std::map<std::string, Json>& writes) const;
    static bool ApplyWrites(std::map<std::string, int>& props, const std::map<std::string, Json>& writes, size_t cap);

    RoomLimits limits;
    std::map<ConnId, Client> clients;
    std::map<std::string, Room> rooms;
    LobbyDirectory lobbies;
    uint64_t nextAge = 1;
};
}

/*
 * Records room callbacks as short text lines, so a test can compare a whole sequence of events
 * with a list of strings. Each callback appends one line to a shared list, and Take hands that
 * list over and starts a new one.
 */
#pragma once

#include "platform/rooms/RoomService.h"

#include <sstream>
#include <string>
#include <vector>

namespace pq::platform::testing
{
// Writes every callback as one short line, in order.
class RoomEventLog : public RoomListener
{
public:
    // Public so that a test can look at the latest line while waiting, without emptying the log.
    std::vector<std::string> events;

    // Leaves an empty list behind, so each comparison covers just what happened since the previous
    // Take.
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    void OnConnectedToMaster() override { events.push_back("connected"); }
    // The reason text is dropped, which keeps expectations independent of its wording.
    void OnDisconnected(const std::string&) override { events.push_back("disconnected"); }
    void OnJoinedLobby() override { events.push_back("lobby"); }
    void OnLeftLobby() override { events.push_back("left lobby"); }
    void OnJoinRandomFailed(int, const std::string&) override { events.push_back("random failed"); }
    void OnJoinRoomFailed(int code, const std::string&) override { events.push_back("join failed " + std::to_string(code)); }
    void OnCreatedRoom() override { events.push_back("created"); }
    void OnJoinedRoom() override { events.push_back("joined"); }
    void OnLeftRoom() override { events.push_back("left room"); }
    void OnPlayerEnteredRoom(const RoomPlayer& p) override { events.push_back("entered " + std::to_string(p.actor)); }
    void OnPlayerLeftRoom(const RoomPlayer& p) override { events.push_back("gone " + std::to_string(p.actor)); }
    void OnMasterClientSwitched(int actor) override { events.push_back("master " + std::to_string(actor)); }
    void OnRoomPropertiesUpdate(const PropertyChanges& changes) override { events.push_back("room " + Text(changes)); }
    void OnPlayerPropertiesUpdate(int actor, const PropertyChanges& changes) override
    {
        events.push_back("player " + std::to_string(actor) + " " + Text(changes));
    }
    void OnNetInstantiate(const NetObject& o) override { events.push_back("made " + o.templateName + " " + std::to_string(o.view)); }
    void OnNetDestroy(const NetObject& o) override { events.push_back("unmade " + std::to_string(o.view)); }
    // A call by actor 2 with one array of three ints becomes "call ReceivedLevelFlags on 2001 from
    // 2 [3]".
    void OnCall(const NetObject& o, int sender, const std::string& name, const CallArgs& args) override
    {
        std::ostringstream line;
        line << "call " << name << " on " << o.view << " from " << sender;
        for (const CallArg& arg : args)
        {
            line << " ";
            if (const int* i = std::get_if<int>(&arg))
            {
                line << *i;
            }
            else if (const std::string* s = std::get_if<std::string>(&arg))
            {
                // Quoted and cut to 16 characters, so long payloads keep the line readable.
                line << '"' << s->substr(0, 16) << '"';
            }
            else
            {
                // Arrays show their length, not their contents. std::get throws if the argument
                // holds yet another type.
                line << "[" << std::get<std::vector<int>>(arg).size() << "]";
            }
        }
        events.push_back(line.str());
    }

private:
    static std::string Text(const PropertyChanges& changes)
    {
        std::string out;
        for (const auto& [key, value] : changes)
        {
            // A change without a value is a removal and reads "key=none". The comma is left out
            // while the text is empty, so two changes give "a=1,b=none".
            out += (out.empty() ? "" : ",") + key + "=" + (value ? std::to_string(*value) : "none");
        }
        return out;
    }
};
}

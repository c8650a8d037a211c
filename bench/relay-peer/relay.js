// The relay that bench_roomd measures pennaquil-roomd against: socket.io over websockets, rooms
// of two, every "call" passed to the other member of the sender's room.
//   node relay.js [PORT]    prints "listening on 127.0.0.1:N"
"use strict";
const http = require("http");
const { Server } = require("socket.io");

const port = Number(process.argv[2] || 0);
const httpServer = http.createServer();
const io = new Server(httpServer, {
  serveClient: false,
  transports: ["websocket"],
  maxHttpBufferSize: 64 * 1024,
});

io.on("connection", (socket) => {
  socket.on("join", (room) => {
    if (typeof room === "string" && room.length <= 32) {
      socket.join(room);
      socket.emit("joined", room);
    }
  });
  socket.on("call", (room, payload) => {
    if (typeof room === "string" && socket.rooms.has(room)) {
      socket.to(room).emit("call", payload);
    }
  });
});

httpServer.listen(port, "127.0.0.1", () => {
  process.stdout.write(`listening on 127.0.0.1:${httpServer.address().port}\n`);
});

// The realtime server the client's tests talk to: the real socket.io server on a
// loopback port. It reports what it sees as one JSON object per line on stdout and
// takes commands as JSON lines on stdin:
//   {"emit": "<event>", "args": [...], "room": "<optional room>"}  sends an event
//   {"requireToken": "<token>"}  refuses later connections with another token
//   {"disconnectAll": true}  ends every connection from the server's side
// Usage: node server.js <port> [pingIntervalMs] [pingTimeoutMs]
'use strict';

const http = require('http');
const readline = require('readline');
const { Server } = require('socket.io');

const port = Number(process.argv[2]);
const pingInterval = Number(process.argv[3] || 25000);
const pingTimeout = Number(process.argv[4] || 20000);

function report(record) {
  process.stdout.write(JSON.stringify(record) + '\n');
}

const httpServer = http.createServer();
const io = new Server(httpServer, { pingInterval, pingTimeout });
let requiredToken = null;

io.use((socket, next) => {
  const auth = socket.handshake.auth || {};
  if (requiredToken !== null && auth.token !== requiredToken) {
    report({ type: 'refused', auth });
    next(new Error('unauthorized'));
    return;
  }
  next();
});

io.on('connection', (socket) => {
  report({ type: 'connection', id: socket.id, auth: socket.handshake.auth });
  socket.conn.on('packet', (packet) => {
    if (packet.type === 'pong')
      report({ type: 'pong', id: socket.id });
  });
  socket.onAny((event, ...args) => {
    if (event === 'join-tenant')
      socket.join('tenant:' + args[0]);
    report({ type: 'event', id: socket.id, event, args });
  });
  socket.on('disconnect', (reason) => report({ type: 'disconnect', id: socket.id, reason }));
});

const commands = readline.createInterface({ input: process.stdin });
commands.on('line', (line) => {
  if (!line.trim())
    return;
  const command = JSON.parse(line);
  if (command.emit) {
    const target = command.room ? io.to(command.room) : io;
    target.emit(command.emit, ...(command.args || []));
    report({ type: 'emitted', event: command.emit });
  } else if ('requireToken' in command) {
    requiredToken = command.requireToken;
    report({ type: 'requireToken' });
  } else if (command.disconnectAll) {
    io.disconnectSockets(true);
    report({ type: 'disconnectedAll' });
  }
});
// The test that started the server is gone: do not outlive it.
commands.on('close', () => process.exit(0));

httpServer.listen(port, '127.0.0.1', () => report({ type: 'listening', port: httpServer.address().port }));

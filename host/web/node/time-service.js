'use strict';
// The time service of a web session: a small HTTP service on loopback that answers GET on one
// path with a wall clock in whole Unix seconds ("1712345678\n", the form the record store
// reads), like the desktop session's own local service. Anything else is 404.

const http = require('http');

/**
 * Starts the service on 127.0.0.1 (port 0: a free one).
 *   seconds(): the clock to answer with (whole seconds)
 *   path(): the path to answer ("" answers none)
 * Resolves to { origin: "http://127.0.0.1:PORT", close() }.
 */
function startTimeService({ seconds, path, port = 0 }) {
    const server = http.createServer((request, response) => {
        const wanted = path();
        const asked = request.url.split(/[?#]/)[0];
        if (request.method !== 'GET' || !wanted || asked !== wanted.split(/[?#]/)[0]) {
            response.writeHead(404, { 'Content-Type': 'text/plain' });
            response.end('not found\n');
            return;
        }
        response.writeHead(200, { 'Content-Type': 'text/plain', 'Cache-Control': 'no-store' });
        response.end(String(Math.floor(seconds())) + '\n');
    });
    // One game asks once in a while: a client that stalls is dropped after a second.
    server.requestTimeout = 1000;
    server.headersTimeout = 1000;
    server.keepAliveTimeout = 0;
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
            server.unref(); // the game's own timers and fetches keep node alive, not this
            resolve({
                origin: 'http://127.0.0.1:' + server.address().port,
                close: () => server.close(),
            });
        });
    });
}

module.exports = { startTimeService };

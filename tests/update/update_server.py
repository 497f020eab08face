#!/usr/bin/env python3
"""A stand-in for the maker's update service on 127.0.0.1, for trying the
update check by hand and for screenshots of its popup:

    python3 tests/update/update_server.py --page '5.0.2.14' --port-file /tmp/port &
    ZEL_WEB_HOST=127.0.0.1:$(cat /tmp/port) ZEL_UPDATE_HOST=127.0.0.1:$(cat /tmp/port) \\
        build/bin/zelstart --check-for-update

GET /update/<file> answers the page (a version entry with today's date, or
--status when given), POST /zel_updater/?... answers "OK" and prints the query.
"""

import argparse
import datetime
import http.server
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", default="5.0.0.12", help="the latest version the page announces")
    parser.add_argument("--status", type=int, default=200, help="the status of the page request")
    parser.add_argument("--port-file", help="where to write the port chosen")
    args = parser.parse_args()
    stamp = datetime.datetime.now().strftime("%Y/%m/%d %H:%M:%S")
    page = f"{args.page}\t{stamp}\r\n".encode()

    class Handler(http.server.BaseHTTPRequestHandler):
        def answer(self, status, body):
            self.send_response(status)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            if self.path.startswith("/update/") and args.status == 200:
                self.answer(200, page)
            else:
                self.answer(args.status if args.status != 200 else 404, b"")

        def do_POST(self):
            print("hit:", self.path, flush=True)
            self.answer(200, b"OK")

        def log_message(self, *a):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    if args.port_file:
        with open(args.port_file, "w") as f:
            f.write(str(server.server_address[1]))
    print("serving on", server.server_address[1], file=sys.stderr, flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

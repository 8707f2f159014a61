"""A mail server on loopback for the mail tests.

    smtp_server.py CERT KEY USER PASSWORD FOLDER [trickle] [starttls | plain]

TLS from the first byte with the given certificate and key; with "starttls" a
plain greeting that offers STARTTLS with them instead, and no login or mail
before it; with "plain" no TLS at all and no STARTTLS offered (a login is
taken unencrypted: the client has to refuse it). A message is taken
only after a login as USER with PASSWORD. Each message is stored as one JSON
file in FOLDER (envelope, greeting name, login mechanism, the raw message and
its parts as a standard mail parser reads them), complete before the server
says it has taken the message. Prints "PORT <n>" once it listens on
127.0.0.1 and ends when its standard input closes. With "trickle" it takes
each message and then answers a byte every half second for twenty seconds
before the last line: fast enough that no stall is seen, too slow to wait for.
"""

import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import ssl
import sys
import threading
import warnings

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class LoopbackController(Controller):
    # Bound to port 0, the server learns its port only once it listens; the
    # start-up check connects to it, so it must know the port by then.
    def _trigger_server(self):
        self.port = self.server.sockets[0].getsockname()[1]
        super()._trigger_server()


class Store:
    def __init__(self, folder, trickle=False):
        self.folder = folder
        self.trickle = trickle
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        raw = envelope.original_content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        body = None
        attachments = []
        for part in message.walk():
            if part.is_multipart():
                continue
            name = part.get_filename()
            if name is None and body is None and part.get_content_type() == "text/plain":
                body = part.get_content()
                continue
            attachments.append({
                "filename": name,
                "type": part.get_content_type(),
                "encoding": part.get("Content-Transfer-Encoding"),
                "data": base64.b64encode(part.get_payload(decode=True)).decode("ascii"),
            })
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "ehlo": session.host_name,
            "mechanism": getattr(session, "login_mechanism", None),
            "login": session.auth_data.login.decode("utf-8") if session.auth_data else None,
            "raw": raw.decode("utf-8", "replace"),
            "from": str(message["From"]),
            "to": str(message["To"]),
            "subject": str(message["Subject"]),
            "body": body,
            "attachments": attachments,
        }
        with self.lock:
            self.count += 1
            name = os.path.join(self.folder, "%03d.json" % self.count)
        with open(name + ".part", "w", encoding="utf-8") as f:
            json.dump(record, f)
        os.replace(name + ".part", name)
        if self.trickle:
            for _ in range(40):
                server.transport.write(b"2")
                await asyncio.sleep(0.5)
        return "250 2.0.0 Message accepted"


def main():
    cert, key, user, password, folder = sys.argv[1:6]
    options = sys.argv[6:]
    trickle = "trickle" in options
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    warnings.simplefilter("ignore")

    def authenticator(server, session, envelope, mechanism, auth_data):
        session.login_mechanism = mechanism
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == user.encode("utf-8")
              and auth_data.password == password.encode("utf-8"))
        # Not handled: a refusal is answered with the standard 535 line.
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    if "starttls" in options:
        tls = dict(tls_context=context, require_starttls=True, auth_require_tls=True)
    elif "plain" in options:
        tls = dict(auth_require_tls=False)
    else:
        # With TLS from the first byte the server sees no STARTTLS, and would
        # never offer AUTH were TLS required for it.
        tls = dict(ssl_context=context, auth_require_tls=False)
    controller = LoopbackController(
        Store(folder, trickle), hostname="127.0.0.1", port=0,
        authenticator=authenticator, auth_required=True, **tls)
    controller.start()
    print("PORT %d" % controller.port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()

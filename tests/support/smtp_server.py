#!/usr/bin/env python3
"""A real SMTP server on loopback for the mail tests.

Listens on 127.0.0.1 on a port the system chooses and prints "port N" once it accepts.
Takes AUTH LOGIN (and PLAIN) for one account and refuses recipients at unknown.school.ru; with --starttls it offers STARTTLS with a
throw-away self-signed certificate made here by openssl and refuses AUTH before it.
Every message received is written, before the server answers its data, as the folder
OUT/N/ (N counting from 1) with "summary" (UTF-8 lines, decoded as a mail reader would) and
"attachment" (the attachment's bytes, when there is one).
"""
import argparse
import asyncio
import email
import logging
import email.policy
import os
import ssl
import subprocess
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(
        ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
         "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
         "-keyout", key, "-out", cert],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


class Recorder:
    def __init__(self, out):
        self.out = out
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # A mailbox the server does not know, for the tests of a refused recipient.
        if address.endswith("@unknown.school.ru"):
            return "550 5.1.1 No such user"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        folder = os.path.join(self.out, str(self.count))
        os.makedirs(folder + ".part")
        message = email.message_from_bytes(envelope.original_content or envelope.content,
                                           policy=email.policy.default)
        mechanism, login = session.auth_data or ("none", "")
        lines = [
            "auth: " + mechanism + " " + login,
            "tls: " + ("yes" if session.ssl is not None else "no"),
            "mail-from: " + envelope.mail_from,
        ]
        lines += ["rcpt-to: " + r for r in envelope.rcpt_tos]
        lines += [
            "from: " + str(message["From"]),
            "to: " + str(message["To"]),
            "subject: " + str(message["Subject"]),
            "body: " + message.get_body(preferencelist=("plain",)).get_content().rstrip("\r\n"),
        ]
        for part in message.iter_attachments():
            lines.append("attachment: " + part.get_filename())
            with open(os.path.join(folder + ".part", "attachment"), "wb") as f:
                f.write(part.get_payload(decode=True))
        with open(os.path.join(folder + ".part", "summary"), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        os.rename(folder + ".part", folder)
        return "250 OK"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--starttls", action="store_true")
    args = parser.parse_args()
    # Plain AUTH is what the servers without STARTTLS that the shell meets do.
    warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")
    logging.getLogger("mail.log").setLevel(logging.ERROR)

    def authenticate(server, session, envelope, mechanism, data):
        ok = (isinstance(data, LoginPassword) and data.login.decode() == args.user
              and data.password.decode() == args.password)
        if not ok:
            return AuthResult(success=False, handled=False)  # the server answers 535
        return AuthResult(success=True, auth_data=(mechanism, data.login.decode()))

    context = None
    if args.starttls:
        cert, key = make_certificate(args.out)
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)

    recorder = Recorder(args.out)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        return SMTP(recorder, hostname="localhost", tls_context=context,
                    require_starttls=args.starttls, auth_required=True,
                    auth_require_tls=args.starttls, authenticator=authenticate, loop=loop)

    server = loop.run_until_complete(loop.create_server(factory, host="127.0.0.1", port=0))
    print("port", server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Mail test peer: a real SMTP server (Debian's aiosmtpd) and a small POP3 server of ours on
loopback, which store every received message with its envelope in a folder.

    mailpeer.py serve --store DIR --ready FILE [options]    run until SIGTERM or --parent ends
    mailpeer.py list DIR                                     what the store holds

README.md beside this file lists the options and the store's layout.
"""

import argparse
import asyncio
import email
import email.policy
import hashlib
import itertools
import logging
import os
import signal
import ssl
import sys
import time
import warnings

from aiosmtpd.smtp import MISSING, SMTP, AuthResult

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ntlm  # noqa: E402

PEER_NAME = "mailpeer.test"


# ---------------------------------------------------------------------------------------
# The store

class Store:
    """The folder the tests read: messages/NNNN/ per message, and two event logs."""

    def __init__(self, folder):
        self.folder = folder
        self.messages = os.path.join(folder, "messages")
        os.makedirs(self.messages, exist_ok=True)
        self.numbers = itertools.count(1 + len(os.listdir(self.messages)))

    def log(self, name, *words):
        with open(os.path.join(self.folder, name), "a", encoding="utf-8") as out:
            out.write(" ".join(str(w) for w in words) + "\n")

    def keep_message(self, envelope_lines, raw):
        """Writes the message folder whole, then renames it into place: a reader never sees
        half of one."""
        number = next(self.numbers)
        final = os.path.join(self.messages, "%04d" % number)
        work = os.path.join(self.folder, ".incoming-%04d" % number)
        os.makedirs(work)
        write(work, "message.eml", raw)
        write(work, "envelope", "\n".join(envelope_lines) + "\n")
        for name, content in parsed_parts(raw).items():
            write(work, name, content)
        os.rename(work, final)
        return number


    async def wait_for_release(self, number, limit):
        """Holds a reply until the test has released this message (the number in "released"
        reaches it), so a test can see what the sender does while it waits; never longer than
        limit seconds."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline and self.released() < number:
            await asyncio.sleep(0.01)

    def released(self):
        try:
            with open(os.path.join(self.folder, "released"), encoding="ascii") as given:
                return int(given.read().strip() or 0)
        except (OSError, ValueError):
            return 0


def write(folder, name, content):
    data = content.encode("utf-8", "surrogateescape") if isinstance(content, str) else content
    with open(os.path.join(folder, name), "wb") as out:
        out.write(data)


def parsed_parts(raw):
    """The message as Python's email package reads it: decoded subject and header fields,
    the text body's bytes and each attachment's name and bytes."""
    message = email.message_from_bytes(raw, policy=email.policy.default)
    parts = {
        "subject": str(message.get("subject", "")),
        "headers": "".join("%s: %s\n" % (k, " ".join(str(v).splitlines()))
                           for k, v in message.items()),
    }
    defects = [repr(d) for d in message.defects]
    body = None
    attachments = []
    for part in message.walk():
        defects += [repr(d) for d in part.defects]
        if part.is_multipart():
            continue
        if part.get_content_disposition() == "attachment" or part.get_filename():
            attachments.append((part.get_filename() or "", part.get_payload(decode=True) or b""))
        elif body is None and part.get_content_maintype() == "text":
            body = part.get_payload(decode=True) or b""
    parts["body"] = body if body is not None else b""
    parts["attachments"] = "%d\n" % len(attachments)
    for index, (name, data) in enumerate(attachments, 1):
        parts["attachment-%d.name" % index] = name
        parts["attachment-%d.data" % index] = data
    parts["defects"] = "".join(d + "\n" for d in defects)
    return parts


# ---------------------------------------------------------------------------------------
# POP before SMTP: which client addresses logged in to the POP server, and when

class PopLogins:
    def __init__(self, window):
        self.window = window
        self.last_login = {}

    def record(self, client):
        self.last_login[client] = time.monotonic()

    def allows(self, client):
        at = self.last_login.get(client)
        return at is not None and time.monotonic() - at <= self.window


# ---------------------------------------------------------------------------------------
# SMTP

class Handler:
    """aiosmtpd hooks: refusals, POP before SMTP, and storing what arrives."""

    def __init__(self, options, store, pop_logins):
        self.options = options
        self.store = store
        self.pop_logins = pop_logins

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        client = session.peer[0]
        if self.options.pop_before_smtp and not self.pop_logins.allows(client):
            self.store.log("smtp-events", session.number, "mail", address or "<>", "refused-no-pop-login")
            return "553 5.7.1 Log in to the POP server first"
        if address in self.options.refuse_sender:
            self.store.log("smtp-events", session.number, "mail", address, "refused")
            return "553 5.7.1 Sender refused"
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        self.store.log("smtp-events", session.number, "mail", address or "<>", "ok")
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.options.refuse_recipient:
            self.store.log("smtp-events", session.number, "rcpt", address, "refused")
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        self.store.log("smtp-events", session.number, "rcpt", address, "ok")
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        mail_from = "" if envelope.mail_from == NULL_SENDER else envelope.mail_from
        lines = ["mail_from " + mail_from]
        lines += ["rcpt_to " + r for r in envelope.rcpt_tos]
        lines += ["session %d" % session.number, "client " + session.peer[0],
                  "tls " + ("yes" if session.ssl is not None or server.implicit_tls else "no"),
                  "auth " + (session.auth_user or "-")]
        number = self.store.keep_message(lines, envelope.original_content)
        self.store.log("smtp-events", session.number, "data", "%04d" % number)
        if self.options.hold_replies:
            await self.store.wait_for_release(number, self.options.hold_limit)
        return "250 OK stored as %04d" % number


NULL_SENDER = "<>"


class PeerSMTP(SMTP):
    """aiosmtpd's server with numbered sessions, an event log, the null sender and the test
    user's credentials."""

    sessions = itertools.count(1)

    def __init__(self, handler, options, store, implicit_tls, **kwargs):
        super().__init__(handler, **kwargs)
        self.options = options
        self.store = store
        self.implicit_tls = implicit_tls

    def _create_session(self):
        # STARTTLS makes a fresh session on the same connection: it keeps its number.
        earlier = self.session
        session = super()._create_session()
        session.number = earlier.number if earlier is not None else next(PeerSMTP.sessions)
        session.auth_user = None
        return session

    def connection_made(self, transport):
        first = self.transport is None
        super().connection_made(transport)
        if first:
            self.store.log("smtp-events", self.session.number, "connect", self.session.peer[0])
        else:
            self.store.log("smtp-events", self.session.number, "starttls")

    def connection_lost(self, error):
        if self.session is not None:
            self.store.log("smtp-events", self.session.number, "close")
        super().connection_lost(error)

    async def smtp_EHLO(self, hostname):
        self.store.log("smtp-events", self.session.number, "ehlo", hostname or "-")
        await super().smtp_EHLO(hostname)

    async def smtp_NOOP(self, arg):
        self.store.log("smtp-events", self.session.number, "noop")
        await super().smtp_NOOP(arg)

    async def smtp_QUIT(self, arg):
        self.store.log("smtp-events", self.session.number, "quit")
        await super().smtp_QUIT(arg)

    async def smtp_MAIL(self, arg):
        # aiosmtpd refuses the null reverse path "<>", which SMTP allows.
        if arg is not None and arg.replace(" ", "").upper() == "FROM:<>" and self.session.host_name \
                and not self.envelope.mail_from:
            if await self.check_auth_needed("MAIL"):
                return
            status = await self._call_handler_hook("MAIL", NULL_SENDER, [])
            if status.startswith("250"):
                self.envelope.mail_from = NULL_SENDER
            await self.push(status)
            return
        await super().smtp_MAIL(arg)


def check_login(server, session, envelope, mechanism, auth_data):
    """The authenticator of PLAIN and LOGIN: the test user and password only."""
    options = server.options
    login = auth_data.login.decode("utf-8", "replace")
    good = login == options.user and auth_data.password.decode("utf-8", "replace") == options.password
    server.store.log("smtp-events", session.number, "auth", mechanism, login, "ok" if good else "refused")
    if good:
        session.auth_user = login
    return AuthResult(success=good, handled=False)


class NtlmHandler(Handler):
    """Offers AUTH NTLM as well, checking the NTLMv2 answer for the test user in the test
    domain."""

    async def auth_NTLM(self, server, args):
        if len(args) < 2:
            first = await server.challenge_auth("")
            if first is MISSING:
                return AuthResult(success=False, handled=True)
        message, challenge = ntlm.challenge_message(self.options.ntlm_domain)
        answer = await server.challenge_auth(message)
        if answer is MISSING:
            return AuthResult(success=False, handled=True)
        try:
            domain, user, nt_response = ntlm.parse_answer(answer)
        except (ValueError, UnicodeDecodeError):
            self.store.log("smtp-events", server.session.number, "auth", "NTLM", "-", "refused")
            return AuthResult(success=False, handled=False)
        good = (user == self.options.user and domain.upper() == self.options.ntlm_domain.upper()
                and ntlm.answer_is_valid(nt_response, challenge, domain, user, self.options.password))
        self.store.log("smtp-events", server.session.number, "auth", "NTLM",
                       "%s\\%s" % (domain, user), "ok" if good else "refused")
        if good:
            server.session.auth_user = "%s\\%s" % (domain, user)
        return AuthResult(success=good, handled=False, auth_data=user)


async def start_smtp(options, store, pop_logins, loop):
    mechanisms = [m.upper() for m in options.auth]
    handler_class = NtlmHandler if "NTLM" in mechanisms else Handler
    handler = handler_class(options, store, pop_logins)
    context = server_context(options) if options.smtp_tls != "none" else None
    implicit = options.smtp_tls == "implicit"
    kwargs = dict(hostname=PEER_NAME, ident="mailpeer", decode_data=False,
                  auth_require_tls=False, auth_required=bool(mechanisms),
                  auth_exclude_mechanism=[m for m in ("PLAIN", "LOGIN") if m not in mechanisms],
                  authenticator=check_login, data_size_limit=64 * 1024 * 1024, loop=loop)
    if options.smtp_tls == "starttls":
        kwargs.update(tls_context=context, require_starttls=True)

    def factory():
        return PeerSMTP(handler, options, store, implicit, **kwargs)

    return await loop.create_server(factory, options.host, options.smtp_port,
                                    ssl=context if implicit else None)


def server_context(options):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(options.cert, options.key)
    return context


# ---------------------------------------------------------------------------------------
# POP3 (RFC 1939 with STLS, RFC 2595): enough for a login; the mailbox is always empty

class PopSession:
    def __init__(self, options, store, pop_logins, reader, writer, context):
        self.options, self.store, self.pop_logins = options, store, pop_logins
        self.reader, self.writer, self.context = reader, writer, context
        self.client = writer.get_extra_info("peername")[0]
        self.user = None
        self.logged_in = False
        self.timestamp = "<%d.%d@%s>" % (os.getpid(), time.time_ns(), PEER_NAME)
        self.tls = options.pop_tls == "implicit"

    async def send(self, line):
        self.writer.write(line.encode() + b"\r\n")
        await self.writer.drain()

    async def run(self):
        greeting = "+OK mailpeer POP3 ready"
        if self.options.apop:
            greeting += " " + self.timestamp
        await self.send(greeting)
        while True:
            line = await self.reader.readline()
            if not line:
                return
            words = line.decode("utf-8", "replace").rstrip("\r\n").split(" ")
            verb, args = words[0].upper(), words[1:]
            if verb == "QUIT":
                self.store.log("pop-events", self.client, "quit")
                await self.send("+OK bye")
                return
            handler = getattr(self, "pop_" + verb, None)
            if handler is None:
                await self.send("-ERR unknown command")
            else:
                await handler(args)

    async def pop_CAPA(self, args):
        lines = ["+OK capabilities follow", "USER", "UIDL"]
        if self.options.pop_tls == "stls" and not self.tls:
            lines.append("STLS")
        await self.send("\r\n".join(lines + ["."]))

    async def pop_STLS(self, args):
        if self.options.pop_tls != "stls" or self.tls or self.logged_in:
            await self.send("-ERR STLS not available")
            return
        await self.send("+OK begin TLS")
        await self.writer.start_tls(self.context)
        self.tls = True
        self.store.log("pop-events", self.client, "stls")

    async def refuse_without_tls(self):
        if self.options.pop_tls == "stls" and not self.tls:
            await self.send("-ERR [AUTH] STLS first")
            return True
        return False

    async def pop_USER(self, args):
        if await self.refuse_without_tls():
            return
        self.user = " ".join(args)
        await self.send("+OK")

    async def pop_PASS(self, args):
        if await self.refuse_without_tls():
            return
        good = self.user == self.options.pop_user and " ".join(args) == self.options.pop_password
        await self.finish_login("USER", self.user or "-", good)

    async def pop_APOP(self, args):
        if await self.refuse_without_tls():
            return
        if not self.options.apop or len(args) != 2:
            await self.send("-ERR APOP not available")
            return
        expected = hashlib.md5((self.timestamp + self.options.pop_password).encode()).hexdigest()
        good = args[0] == self.options.pop_user and args[1].lower() == expected
        await self.finish_login("APOP", args[0], good)

    async def finish_login(self, method, user, good):
        self.store.log("pop-logins", method, user, self.client, "ok" if good else "refused")
        if good:
            self.logged_in = True
            self.pop_logins.record(self.client)
            await self.send("+OK logged in")
        else:
            await self.send("-ERR [AUTH] invalid login")

    async def pop_STAT(self, args):
        await self.send("+OK 0 0" if self.logged_in else "-ERR log in first")

    async def pop_LIST(self, args):
        await self.send("+OK 0 messages\r\n." if self.logged_in else "-ERR log in first")

    async def pop_UIDL(self, args):
        await self.pop_LIST(args)

    async def pop_NOOP(self, args):
        await self.send("+OK")

    async def pop_RSET(self, args):
        await self.send("+OK")


async def start_pop(options, store, pop_logins):
    context = server_context(options) if options.pop_tls != "none" else None

    async def serve(reader, writer):
        session = PopSession(options, store, pop_logins, reader, writer, context)
        store.log("pop-events", session.client, "connect")
        try:
            await session.run()
        except (ConnectionError, ssl.SSLError, asyncio.IncompleteReadError):
            pass
        finally:
            writer.close()

    return await asyncio.start_server(serve, options.host, options.pop_port,
                                      ssl=context if options.pop_tls == "implicit" else None)


# ---------------------------------------------------------------------------------------
# Running

def port_of(server):
    return server.sockets[0].getsockname()[1]


async def serve(options):
    loop = asyncio.get_running_loop()
    store = Store(options.store)
    pop_logins = PopLogins(options.pop_window)
    smtp = await start_smtp(options, store, pop_logins, loop)
    pop = await start_pop(options, store, pop_logins) if options.pop else None
    ready = "smtp_port %d\npop_port %d\npid %d\n" % (
        port_of(smtp), port_of(pop) if pop else 0, os.getpid())
    temporary = options.ready + ".part"
    with open(temporary, "w") as out:
        out.write(ready)
    os.rename(temporary, options.ready)

    stop = asyncio.Event()
    for sig in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sig, stop.set)
    while not stop.is_set():
        if options.parent and not process_alive(options.parent):
            break
        try:
            await asyncio.wait_for(stop.wait(), 0.5)
        except asyncio.TimeoutError:
            pass
    smtp.close()
    if pop:
        pop.close()


def process_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def list_store(folder):
    messages = os.path.join(folder, "messages")
    for name in sorted(os.listdir(messages)) if os.path.isdir(messages) else []:
        path = os.path.join(messages, name)
        with open(os.path.join(path, "envelope"), encoding="utf-8") as f:
            envelope = dict(line.split(" ", 1) for line in f.read().splitlines() if " " in line)
        with open(os.path.join(path, "subject"), encoding="utf-8", errors="replace") as f:
            subject = f.read()
        with open(os.path.join(path, "attachments")) as f:
            count = int(f.read())
        names = []
        for i in range(1, count + 1):
            with open(os.path.join(path, "attachment-%d.name" % i), encoding="utf-8") as f:
                names.append("%s (%d bytes)" % (f.read(), os.path.getsize(
                    os.path.join(path, "attachment-%d.data" % i))))
        print("%s  from %s  to %s  subject %r%s" % (
            name, envelope.get("mail_from") or "<>", envelope.get("rcpt_to", "?"), subject,
            ("  attached " + ", ".join(names)) if names else ""))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    commands = parser.add_subparsers(dest="command", required=True)
    run = commands.add_parser("serve")
    run.add_argument("--store", required=True)
    run.add_argument("--ready", required=True, help="written with the ports once listening")
    run.add_argument("--host", default="127.0.0.1")
    run.add_argument("--smtp-port", type=int, default=0)
    run.add_argument("--smtp-tls", choices=("none", "starttls", "implicit"), default="none")
    run.add_argument("--cert")
    run.add_argument("--key")
    run.add_argument("--auth", action="append", default=[],
                     help="PLAIN, LOGIN or NTLM (repeat); any makes AUTH required")
    run.add_argument("--user", default="mailtest")
    run.add_argument("--password", default="Test-Pa55")
    run.add_argument("--ntlm-domain", default="TESTDOM")
    run.add_argument("--refuse-recipient", action="append", default=[])
    run.add_argument("--refuse-sender", action="append", default=[])
    run.add_argument("--pop", action="store_true")
    run.add_argument("--pop-port", type=int, default=0)
    run.add_argument("--pop-tls", choices=("none", "stls", "implicit"), default="none")
    run.add_argument("--apop", action="store_true", help="greeting with a time stamp, APOP taken")
    run.add_argument("--pop-user")
    run.add_argument("--pop-password")
    run.add_argument("--pop-before-smtp", action="store_true")
    run.add_argument("--pop-window", type=float, default=300.0)
    run.add_argument("--hold-replies", action="store_true",
                     help="answer each message's DATA only once the store's \"released\" reaches it")
    run.add_argument("--hold-limit", type=float, default=30.0, help="longest hold, in seconds")
    run.add_argument("--parent", type=int, default=0, help="end when this process ends")
    show = commands.add_parser("list")
    show.add_argument("store")
    options = parser.parse_args()
    if options.command == "list":
        list_store(options.store)
        return
    # aiosmtpd warns that AUTH without TLS is unsafe: the peer offers it on purpose. Its
    # session log would only repeat our own event logs.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    options.pop_user = options.pop_user or options.user
    options.pop_password = options.pop_password or options.password
    if (options.smtp_tls != "none" or options.pop_tls != "none") and not (options.cert and options.key):
        parser.error("TLS needs --cert and --key")
    asyncio.run(serve(options))


if __name__ == "__main__":
    main()

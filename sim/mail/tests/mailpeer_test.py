#!/usr/bin/python3
"""The mail test peer's own test, with Python's smtplib and poplib as the clients.

    mailpeer_test.py --certificates DIR    (DIR made by make-test-ca)
"""

import argparse
import email.message
import hashlib
import os
import poplib
import shutil
import smtplib
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
PEER = os.path.join(os.path.dirname(HERE), "mailpeer.py")
CERTIFICATES = None
USER, PASSWORD = "mailtest", "Test-Pa55"


class Peer:
    """One peer process with a store of its own."""

    def __init__(self, *options):
        self.store = tempfile.mkdtemp(prefix="mailpeer-test-")
        ready = os.path.join(self.store, "ready")
        needs_tls = any(o in options for o in ("starttls", "implicit", "stls"))
        certificate = []
        if needs_tls:
            name = "other-host" if "--other-host" in options else "localhost"
            certificate = ["--cert", os.path.join(CERTIFICATES, name + ".pem"),
                           "--key", os.path.join(CERTIFICATES, name + ".key")]
        options = [o for o in options if o != "--other-host"]
        self.process = subprocess.Popen(
            [sys.executable, PEER, "serve", "--store", self.store, "--ready", ready,
             "--parent", str(os.getpid())] + certificate + list(options))
        deadline = time.monotonic() + 30
        while not os.path.exists(ready):
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("the peer did not start")
            time.sleep(0.02)
        with open(ready) as f:
            values = dict(line.split() for line in f)
        self.smtp_port, self.pop_port = int(values["smtp_port"]), int(values["pop_port"])

    def close(self):
        self.process.terminate()
        self.process.wait(10)
        shutil.rmtree(self.store)

    def messages(self):
        folder = os.path.join(self.store, "messages")
        return [os.path.join(folder, n) for n in sorted(os.listdir(folder))]

    def read(self, message, name, mode="r"):
        with open(os.path.join(message, name), mode) as f:
            return f.read()

    def log(self, name):
        path = os.path.join(self.store, name)
        if not os.path.exists(path):
            return []
        with open(path) as f:
            return f.read().splitlines()


def client_context():
    return ssl.create_default_context(cafile=os.path.join(CERTIFICATES, "ca.pem"))


def sample_message():
    message = email.message.EmailMessage()
    message["From"], message["To"] = "sender@example.test", "rcpt@example.test"
    message["Subject"] = "Bericht \u00fcber M\u00e4rz"
    message.set_content("line 1\nline 2\n")
    message.add_attachment(bytes(range(1, 256)), maintype="application",
                           subtype="octet-stream", filename="r\u00e9sum\u00e9.bin")
    return message


class PeerTest(unittest.TestCase):
    def peer(self, *options):
        peer = Peer(*options)
        self.addCleanup(peer.close)
        return peer

    def test_stores_envelope_and_parsed_message(self):
        peer = self.peer()
        with smtplib.SMTP("127.0.0.1", peer.smtp_port) as smtp:
            smtp.send_message(sample_message(), "sender@example.test", ["a@x.test", "b@x.test"])
            smtp.sendmail("", ["c@x.test"], b"Subject: null sender\r\n\r\nbody\r\n")
        first, second = peer.messages()
        self.assertEqual(peer.read(first, "envelope").splitlines()[:3],
                         ["mail_from sender@example.test", "rcpt_to a@x.test", "rcpt_to b@x.test"])
        self.assertEqual(peer.read(first, "subject"), "Bericht \u00fcber M\u00e4rz")
        self.assertEqual(peer.read(first, "attachment-1.name"), "r\u00e9sum\u00e9.bin")
        self.assertEqual(peer.read(first, "attachment-1.data", "rb"), bytes(range(1, 256)))
        self.assertEqual(peer.read(first, "body", "rb").replace(b"\r\n", b"\n"), b"line 1\nline 2\n")
        self.assertEqual(peer.read(first, "defects"), "")
        self.assertIn("mail_from ", peer.read(second, "envelope").splitlines())

    def test_auth_takes_the_test_user_only(self):
        for mechanism in ("PLAIN", "LOGIN"):
            with self.subTest(mechanism=mechanism):
                peer = self.peer("--auth", mechanism)
                with smtplib.SMTP("127.0.0.1", peer.smtp_port) as smtp:
                    smtp.ehlo()
                    self.assertEqual(smtp.esmtp_features["auth"].split(), [mechanism])
                    with self.assertRaises(smtplib.SMTPSenderRefused):
                        smtp.sendmail("s@x.test", ["r@x.test"], b"\r\n")  # no AUTH yet
                    with self.assertRaises(smtplib.SMTPAuthenticationError):
                        smtp.login(USER, "wrong")
                    smtp.login(USER, PASSWORD)
                    smtp.sendmail("s@x.test", ["r@x.test"], b"Subject: in\r\n\r\n")
                self.assertIn("auth " + USER, peer.read(peer.messages()[0], "envelope"))
                self.assertEqual([e.split()[1:] for e in peer.log("smtp-events") if " auth " in e],
                                 [["auth", mechanism, USER, "refused"],
                                  ["auth", mechanism, USER, "ok"]])

    def test_refused_recipient_leaves_the_others(self):
        peer = self.peer("--refuse-recipient", "nobody@x.test")
        with smtplib.SMTP("127.0.0.1", peer.smtp_port) as smtp:
            refused = smtp.sendmail("s@x.test", ["nobody@x.test", "r@x.test"], b"\r\n")
        self.assertEqual(list(refused), ["nobody@x.test"])
        self.assertEqual(peer.read(peer.messages()[0], "envelope").splitlines()[1], "rcpt_to r@x.test")

    def test_tls_under_the_test_ca(self):
        peer = self.peer("--smtp-tls", "starttls")
        with smtplib.SMTP("127.0.0.1", peer.smtp_port) as smtp:
            with self.assertRaises(smtplib.SMTPSenderRefused):
                smtp.sendmail("s@x.test", ["r@x.test"], b"\r\n")  # STARTTLS is required
            smtp.starttls(context=client_context())
            smtp.sendmail("s@x.test", ["r@x.test"], b"\r\n")
        self.assertIn("tls yes", peer.read(peer.messages()[0], "envelope"))
        implicit = self.peer("--smtp-tls", "implicit")
        with smtplib.SMTP_SSL("localhost", implicit.smtp_port, context=client_context()) as smtp:
            smtp.noop()
        other = self.peer("--smtp-tls", "implicit", "--other-host")
        with self.assertRaises(ssl.SSLCertVerificationError):
            smtplib.SMTP_SSL("127.0.0.1", other.smtp_port, context=client_context())

    def test_pop_logins_and_pop_before_smtp(self):
        peer = self.peer("--pop", "--apop", "--pop-before-smtp")
        with smtplib.SMTP("127.0.0.1", peer.smtp_port) as smtp:
            with self.assertRaises(smtplib.SMTPSenderRefused):
                smtp.sendmail("s@x.test", ["r@x.test"], b"\r\n")
        pop = poplib.POP3("127.0.0.1", peer.pop_port)
        with self.assertRaises(poplib.error_proto):
            pop.apop(USER, "wrong")
        pop.quit()
        pop = poplib.POP3("127.0.0.1", peer.pop_port)
        pop.user(USER)
        pop.pass_(PASSWORD)
        self.assertEqual(pop.stat(), (0, 0))
        pop.quit()
        with smtplib.SMTP("127.0.0.1", peer.smtp_port) as smtp:
            smtp.sendmail("s@x.test", ["r@x.test"], b"\r\n")
        pop = poplib.POP3("127.0.0.1", peer.pop_port)
        timestamp = pop.getwelcome().split()[-1]
        digest = hashlib.md5(timestamp + PASSWORD.encode()).hexdigest()
        self.assertTrue(pop._shortcmd("APOP %s %s" % (USER, digest)).startswith(b"+OK"))
        pop.quit()
        self.assertEqual(peer.log("pop-logins"), [
            "APOP %s 127.0.0.1 refused" % USER, "USER %s 127.0.0.1 ok" % USER,
            "APOP %s 127.0.0.1 ok" % USER])
        self.assertEqual(len(peer.messages()), 1)

    def test_pop_stls(self):
        peer = self.peer("--pop", "--pop-tls", "stls")
        pop = poplib.POP3("127.0.0.1", peer.pop_port)
        with self.assertRaises(poplib.error_proto):
            pop.user(USER)  # STLS first
        pop.stls(context=client_context())
        pop.user(USER)
        pop.pass_(PASSWORD)
        pop.quit()
        self.assertEqual(peer.log("pop-logins"), ["USER %s 127.0.0.1 ok" % USER])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--certificates", required=True)
    arguments, rest = parser.parse_known_args()
    CERTIFICATES = arguments.certificates
    unittest.main(argv=[sys.argv[0]] + rest)

"""A mail relay for the server's tests: SMTP on loopback that takes a message only after
STARTTLS, with the certificate and key it is given, and writes each message it takes into a
folder (the envelope first, then the message as received).

    smtp_relay.py CERT KEY FOLDER PORT_FILE

Runs until killed; the port it listens on goes into PORT_FILE."""
import asyncio
import os
import ssl
import sys

cert, key, folder, port_file = sys.argv[1:5]
context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
counter = 0


async def session(reader, writer):
    global counter

    async def say(line):
        writer.write((line + "\r\n").encode())
        await writer.drain()

    await say("220 localhost test relay")
    secure = False
    sender, recipients = None, []
    while True:
        raw = await reader.readline()
        if not raw:
            break
        line = raw.decode("utf-8", "replace").rstrip("\r\n")
        verb = line[:4].upper()
        if verb in ("EHLO", "HELO"):
            if secure:
                await say("250 localhost")
            else:
                writer.write(b"250-localhost\r\n")
                await say("250 STARTTLS")
        elif verb == "STAR":
            await say("220 go ahead")
            await writer.start_tls(context)
            secure = True
        elif not secure and verb in ("MAIL", "RCPT", "DATA", "AUTH"):
            await say("530 must issue STARTTLS first")
        elif verb == "MAIL":
            sender, recipients = line[10:].strip(), []
            await say("250 ok")
        elif verb == "RCPT":
            recipients.append(line[8:].strip())
            await say("250 ok")
        elif verb == "DATA":
            await say("354 end with .")
            body = []
            while True:
                part = (await reader.readline()).decode("utf-8", "replace")
                if part.rstrip("\r\n") == "." or not part:
                    break
                body.append(part[1:] if part.startswith("..") else part)
            counter += 1
            path = os.path.join(folder, "message-%d.txt" % counter)
            with open(path + ".part", "w") as f:
                f.write("X-Envelope-From: %s\r\n" % sender)
                for r in recipients:
                    f.write("X-Envelope-To: %s\r\n" % r)
                f.write("".join(body))
            os.rename(path + ".part", path)
            await say("250 queued")
        elif verb == "QUIT":
            await say("221 bye")
            break
        elif verb in ("RSET", "NOOP"):
            await say("250 ok")
        else:
            await say("502 not here")
    writer.close()


async def main():
    server = await asyncio.start_server(session, "127.0.0.1", 0)
    port = server.sockets[0].getsockname()[1]
    with open(port_file + ".part", "w") as f:
        f.write(str(port))
    os.rename(port_file + ".part", port_file)
    async with server:
        await server.serve_forever()


asyncio.run(main())

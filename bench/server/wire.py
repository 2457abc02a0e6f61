"""The game's wire format for the server's load and fault scripts: form bodies with the
scramble, posted over HTTPS with the server's own certificate authority."""
import base64
import http.client
import json
import ssl
import urllib.parse

GID = "40417285"
ACCESS_OBJECT = "TessAccessObject"
ACCESS_KEY, EMAIL_KEY, PWD_KEY, DEVICE_KEY = 0x2A31, 0x1C07, 0x3E55, 0x0B62


def scramble(text, key):
    units = text.encode("utf-16-le")
    out = "".join(chr((int.from_bytes(units[i:i + 2], "little") + key) % 65536)
                  for i in range(0, len(units), 2))
    return base64.b64encode(out.encode("utf-8", "surrogatepass")).decode()


def accounts_form(req_type, pid=-1, did2=-1, data="", email=None, pwd=None, device=None):
    fields = [("ReqType", str(req_type)), ("ReqData", data), ("Gid", GID), ("Pid", str(pid)),
              ("Did2", str(did2)), ("AccessKey", scramble(ACCESS_OBJECT, ACCESS_KEY))]
    if email is not None:
        fields.append(("Email", scramble(email, EMAIL_KEY)))
    if pwd is not None:
        fields.append(("Pwd", scramble(pwd, PWD_KEY)))
    if device is not None:
        fields.append(("DeviceID", scramble(device, DEVICE_KEY)))
    if req_type == 3:
        fields.append(("SNumber", "0"))
    return urllib.parse.urlencode(fields)


def read_answer(body):
    items = body.replace("[", "").replace("]", "").replace('"', "").split(",")
    return items


class Client:
    def __init__(self, port, ca_file, timeout=10):
        ctx = ssl.create_default_context(cafile=ca_file)
        self.conn = http.client.HTTPSConnection("localhost", port, context=ctx, timeout=timeout)

    def post(self, path, body):
        self.conn.request("POST", path, body,
                          {"Content-Type": "application/x-www-form-urlencoded"})
        res = self.conn.getresponse()
        return res.status, res.read().decode("utf-8", "replace")

    def accounts(self, *args, **kwargs):
        status, body = self.post("/api/Accounts", accounts_form(*args, **kwargs))
        if status != 200:
            raise RuntimeError(f"HTTP {status}: {body[:200]}")
        return read_answer(body)

    def close(self):
        self.conn.close()


def register(client, email, pwd, device):
    items = client.accounts(2, email=email, pwd=pwd, device=device)
    if items[1] != "1":
        raise RuntimeError(f"register: {items}")
    return int(items[2]), int(items[3])

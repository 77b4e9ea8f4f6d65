#!/usr/bin/env python3
"""Starts teku.exe under wine the way the Linux program is started by the
tests: `wine_teku.py TEKU.EXE ARGS...`, with standard input, output and error
passed through.

Windows has no locale variables: its console's code page, or the ANSI code
page without a console, is what a Linux locale's codeset is to teku. Wine
takes the ANSI code page from the Unix locale's language, so the locale the
test gives is turned into one wine understands with the same encoding:
a Shift-JIS codeset into ja_JP.UTF-8 (code page 932), anything else into
C.UTF-8 (code page 1252, which teku takes as UTF-8). The arguments reach a
Windows program as UTF-16: bytes that are valid UTF-8 pass as that text,
other bytes are read as CP932. The Linux program writes in the encoding
of the first text with a byte of 0x80 or above, whatever the locale says:
an argument in Shift-JIS is what a user at a Shift-JIS terminal passes,
and one in UTF-8 what a user at a UTF-8 terminal passes. On Windows those
users sit at consoles on code page 932 and 65001, and the argument comes
in that code page's encoding: so a run with such an argument is made with
the code page of the argument's encoding, and only an argument in ASCII
leaves the choice to the locale.

teku.exe itself reads the POSIX locale variables for one thing, the
language of --help's last section. Wine hands its own Unix environment to
the program, so those the test gives would be the locale wine's code page
comes from: when they differ from that one, the program is started through
with_locale.exe (built beside TEKU.EXE), which gives it the test's
variables as they are. Wine's own language of messages, which teku.exe
asks Windows for when the program sees none of those variables, is the
test's too (LC_MESSAGES), not that of the code page's locale.
"""
import os
import sys

SJIS_NAMES = {"SHIFTJIS", "SJIS", "CP932", "WINDOWS31J"}


def shift_jis_locale(env):
    for name in ("LC_ALL", "LC_CTYPE", "LANG"):
        value = env.get(name)
        if value:
            if "." not in value:
                return False
            codeset = value.split(".", 1)[1].split("@", 1)[0]
            return codeset.replace("-", "").replace("_", "").upper() in SJIS_NAMES
    return False


def messages_locale(env):
    """The locale the C library takes the messages' language from: the first
    of LC_ALL, LC_MESSAGES and LANG that is set; C when none is."""
    for name in ("LC_ALL", "LC_MESSAGES", "LANG"):
        if env.get(name):
            return env[name]
    return "C"


def valid_utf8(raw):
    try:
        raw.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def as_text(arg):
    raw = os.fsencode(arg)
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("cp932", errors="replace")


def main():
    env = {k: v for k, v in os.environ.items() if k != "LANG" and not k.startswith("LC_")}
    first = os.fsencode(sys.argv[2]) if len(sys.argv) > 2 else b""
    if first.isascii():
        sjis = shift_jis_locale(os.environ)
    else:
        sjis = not valid_utf8(first)
    env["LANG"] = "ja_JP.UTF-8" if sjis else "C.UTF-8"
    # Wine's language of messages stays the test's: LANG above is only for
    # the code page.
    env["LC_MESSAGES"] = messages_locale(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    args = [as_text(a).encode("utf-8") for a in sys.argv[1:]]
    given = sorted((k, v) for k, v in os.environ.items() if k == "LANG" or k.startswith("LC_"))
    launcher = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "with_locale.exe")
    if given != [("LANG", env["LANG"])] and os.path.exists(launcher):
        named = [("%s=%s" % kv).encode("utf-8") for kv in given]
        args = [launcher.encode()] + named + [b"--"] + args
    wine = os.environ.get("TEKU_WINE", "wine")
    os.execvpe(wine, [wine.encode()] + args, env)


main()

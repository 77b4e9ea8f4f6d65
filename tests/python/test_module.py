"""The module as a package: its signatures and stubs, objects made without
__init__, and the wheel it is installed from."""
import ast
import io
import os
import pathlib
import struct
import subprocess
import sys
import zipfile

import pytest

import teku

STUB = pathlib.Path(teku.__file__).with_name("_teku.pyi")


def stub_functions():
    """Every function of the stub by its name (methods as Class.name)."""
    tree = ast.parse(STUB.read_text())
    found = {}
    for node in tree.body:
        if isinstance(node, ast.FunctionDef):
            found[node.name] = node
        elif isinstance(node, ast.ClassDef):
            for member in node.body:
                if isinstance(member, ast.FunctionDef):
                    found[f"{node.name}.{member.name}"] = member
    return found


def signature(node):
    """A def's parameters (but self) as (name, annotation, default), and its result."""
    args = node.args
    positional = args.posonlyargs + args.args
    defaults = [None] * (len(positional) - len(args.defaults)) + list(args.defaults)
    params = [(a.arg, ast.unparse(a.annotation), d and ast.literal_eval(d))
              for a, d in zip(positional, defaults) if a.arg != "self"]
    params += [("*", None, None)] if args.kwonlyargs else []
    params += [(a.arg, ast.unparse(a.annotation), d and ast.literal_eval(d))
               for a, d in zip(args.kwonlyargs, args.kw_defaults)]
    return params, ast.unparse(node.returns)


def help_signature(function):
    """The signature help() shows, read as a def."""
    first_line = function.__doc__.splitlines()[0]
    return signature(ast.parse(f"def {first_line}: pass").body[0])


CALLABLES = {
    "evaluate": teku.evaluate,
    "evaluate_with_report": teku.evaluate_with_report,
    "Conversation.__init__": teku.Conversation.__init__,
    "Conversation.feed": teku.Conversation.feed,
    "Conversation.write": teku.Conversation.write,
    "Conversation.finish": teku.Conversation.finish,
    "Conversation.reset": teku.Conversation.reset,
    "Conversation.interrupt": teku.Conversation.interrupt,
}


@pytest.mark.parametrize("name", sorted(CALLABLES))
def test_help_shows_the_types_the_stub_declares(name):
    doc = CALLABLES[name].__doc__.splitlines()[0]
    assert "handle" not in doc and "object" not in doc, doc
    assert help_signature(CALLABLES[name]) == signature(stub_functions()[name])


UNINITIALISED = ["c.feed('1')", "c.feed(b'1')", "c.write(b'1')", "c.finish()", "c.reset()", "c.interrupt()",
                 "c.depth", "c.stack", "c.stack_exact", "c.stopped", "c.report", "c.ended", "c.encoding"]


def test_an_uninitialised_conversation_raises_instead_of_hanging():
    script = "\n".join([
        "import teku",
        "c = teku.Conversation.__new__(teku.Conversation)",
        "for call in %r:" % UNINITIALISED,
        "    try:",
        "        eval(call)",
        "    except TypeError as e:",
        "        assert 'Conversation()' in str(e), e",
        "    else:",
        "        raise SystemExit(call + ' did not raise')",
        "print('raised')",
    ])
    # The timeout only keeps a hang from holding the suite up.
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert (done.returncode, done.stdout, done.stderr) == (0, "raised\n", "")


def test_a_subclass_that_initialises_works_and_one_that_does_not_raises():
    class Good(teku.Conversation):
        def __init__(self):
            super().__init__(encoding="sjis")

    class Forgetful(teku.Conversation):
        def __init__(self):
            pass

    assert Good().feed("3と4をたす 表示") == "                 7\n"
    with pytest.raises(TypeError):
        Forgetful()


def elf_sections(data):
    """The section names of a 64-bit little-endian ELF file."""
    assert data[:4] == b"\x7fELF" and data[4] == 2 and data[5] == 1
    shoff, = struct.unpack_from("<Q", data, 0x28)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    headers = [struct.unpack_from("<IIQQQQ", data, shoff + i * shentsize) for i in range(shnum)]
    names_offset = headers[shstrndx][4]
    return {data[names_offset + h[0]:data.index(b"\0", names_offset + h[0])].decode() for h in headers}


@pytest.fixture(scope="module")
def wheel():
    path = os.environ.get("TEKU_WHEEL")
    if not path:
        pytest.skip("TEKU_WHEEL names no wheel")
    return zipfile.ZipFile(path)


def test_the_wheel_holds_no_sources(wheel):
    names = wheel.namelist()
    package = sorted(n for n in names if n.startswith("teku/"))
    assert [n for n in package if not n.endswith(".so")] == [
        "teku/__init__.py", "teku/__init__.pyi", "teku/_teku.pyi", "teku/py.typed"]
    assert not [n for n in names if n.endswith((".cc", ".c", ".h", ".cpp", ".hpp"))]


def test_the_wheel_holds_a_stripped_module(wheel):
    modules = [n for n in wheel.namelist() if n.startswith("teku/_teku.") and n.endswith(".so")]
    assert len(modules) == 1
    sections = elf_sections(wheel.read(modules[0]))
    assert ".dynsym" in sections
    assert ".symtab" not in sections
    assert not {s for s in sections if s.startswith(".debug")}

# A PyVISA client of the SCPI server (socket resource, pyvisa-py backend).
# Usage: pyvisa_client.py PORT IDENT_LENGTH README; prints one line per reply.
import sys
import textwrap

import pyvisa

port, ident_length, readme_path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
rm = pyvisa.ResourceManager("@py")
inst = rm.open_resource(f"TCPIP0::127.0.0.1::{port}::SOCKET")
inst.write_termination = "\n"
inst.timeout = 3000

# The identity has no line end: read it by its length.
inst.write("*IDN?")
print(inst.read_bytes(ident_length).decode())

# A units reply has no line end either: read until a short silence.
inst.write("MEAS:UNIT:DIST METERS;MEAS:UNIT:DIST?")
inst.timeout = 300
units = b""
try:
    while True:
        units += inst.read_bytes(1)
except pyvisa.errors.VisaIOError:
    pass
print(units.decode())
inst.timeout = 3000

# Values end with "\n", arrays with "\n\r".
inst.read_termination = "\n"
print(inst.query("PIM:FREQ:F1 7.6E8;PIM:FREQ:F1?"))
inst.read_termination = "\n\r"
print(inst.query("PIM:MEAS:DATA:PIM?"))
print(repr(inst.query("PIM:MEAS:HEAD?")))
inst.close()
rm.close()


def code_blocks(markdown):
    """The indented code blocks of a markdown text, dedented, in order."""
    blocks, lines = [], []
    for line in markdown.split("\n") + [""]:
        if line.startswith("    ") or (lines and not line.strip()):
            lines.append(line)
            continue
        if lines:
            blocks.append(textwrap.dedent("\n".join(lines)).strip("\n") + "\n")
        lines = []
    return blocks


# The README's PyVISA examples of its remote section as written, one after the
# other in one namespace, the instrument's address being this server's.
readme = open(readme_path).read()
section = readme[readme.index("## Remote control"):]
section = section[: section.index("\n## ", 1)]
examples = ""
for block in code_blocks(section):
    if "kivaro" in block and not block.startswith("$"):
        examples += block
examples = examples.replace("TCPIP::192.168.1.120::9996::SOCKET", f"TCPIP::127.0.0.1::{port}::SOCKET")
names = {}
exec(examples, names)
kivaro = names["kivaro"]
print(names["identity"])
print(names["pim"])
print(repr(names["head"]))
# The header's "\r" was read with it: the next value reply is whole.
print(repr(kivaro.query("PIM:TES:DUR?")))
kivaro.close()
names["rm"].close()

# A PyVISA client of the SCPI server (socket resource, pyvisa-py backend).
# Usage: pyvisa_client.py PORT IDENT_LENGTH; prints one line per reply.
import sys

import pyvisa

port, ident_length = int(sys.argv[1]), int(sys.argv[2])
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

#!/usr/bin/env python3
"""The demo start with a PIN exported by its caller: no program it starts, the
frame and the upgrade programs beside it included, sees the PIN.

Stand-ins for the built programs record their environment; the module program
branch is covered by the module program's own tests.

Usage: start_demo_test.py
"""
import os
import subprocess
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.realpath(__file__))))
SCRIPT = os.path.join(ROOT, "scripts", "start-demo.sh")

# Each stand-in writes its environment to <demo>/env-<name>.txt (whole, by a
# rename); the upgrade server's also answers with the address lines the
# script waits for.
STAND_IN = '#!/bin/sh\nenv > "$FI_INSTALL_DIR/.env-%(name)s" && mv "$FI_INSTALL_DIR/.env-%(name)s" "$FI_INSTALL_DIR/env-%(name)s.txt"\n%(more)s'
PROGRAMS = {
    "tolvmernapp": "",
    "simupgradeserver": 'echo "port 1"\necho "trust $FI_INSTALL_DIR/ca.pem"\n',
    "fi-frame-setup": "",
    "tolvxml": "",
    "tolvupdateapp": "",
}


class DemoStart(unittest.TestCase):
    def test_no_program_started_sees_an_exported_pin(self):
        with tempfile.TemporaryDirectory() as root:
            build, demo = os.path.join(root, "build"), os.path.join(root, "demo")
            os.makedirs(os.path.join(build, "bin"))
            os.makedirs(os.path.join(demo, "database"))
            os.makedirs(os.path.join(demo, "image"))
            for name, more in PROGRAMS.items():
                path = os.path.join(build, "bin", name)
                with open(path, "w") as f:
                    f.write(STAND_IN % {"name": name, "more": more})
                os.chmod(path, 0o755)
            env = dict(os.environ, DEMO_PIN="12345678")
            env.pop("DEMO_MODULE_CODE", None)
            env.pop("DEMO_UPGRADE", None)
            r = subprocess.run(["bash", SCRIPT, build, demo], env=env, capture_output=True, text=True, timeout=60)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            # The upgrade program is left running in the background: wait for its record.
            deadline = time.monotonic() + 20
            records = {}
            while time.monotonic() < deadline:
                records = {n: os.path.join(demo, "env-%s.txt" % n) for n in PROGRAMS}
                if all(os.path.exists(p) for p in records.values()):
                    break
                time.sleep(0.05)
            for name, path in records.items():
                with self.subTest(program=name):
                    self.assertTrue(os.path.exists(path), "%s was not started" % name)
                    with open(path) as f:
                        seen = [line for line in f.read().splitlines() if "DEMO_PIN" in line or "12345678" in line]
                    self.assertEqual(seen, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)

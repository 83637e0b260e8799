#!/usr/bin/env python3
"""What Orca, the screen reader, speaks of the program.

The program built runs on a display of its own (Xvfb, with openbox), with a session bus and
the accessibility bus, and is driven by key presses from xdotool, while Orca writes each
utterance to its debug file as a line "SPEECH OUTPUT: '...'". Speech goes to no synthesizer:
the lines are written all the same.

    tst_orca.py PROGRAM

Exit 0: every utterance looked for was spoken; 1: one was not (what Orca said is printed);
77: this machine cannot run it (a tool missing, or no room of its own for Orca), skipped.

Everything runs in a process namespace of its own: "orca --replace" stops the other Orcas it
sees, which are then only its own, never the desktop's; and every process started here ends
with the namespace.
"""
import os
import pty
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
import tty
import types

SKIP = 77
SILENT_SPEECH = "tirvane_silent_speech"
SILENT_SPEECH_SERVER = """from orca import speechserver


class SpeechServer(speechserver.SpeechServer):
    @staticmethod
    def getFactoryName():
        return "silent"

    @staticmethod
    def getSpeechServers():
        return [SILENT]

    @staticmethod
    def getSpeechServer(info=None):
        return SILENT

    def getInfo(self):
        return ["silent", "silent"]


SILENT = SpeechServer()
"""
# Seconds for one utterance or one window: on a busy machine Orca may take that long to handle
# what a window tells as it opens (some fifty events, a third of a second each).
TIMEOUT = 60
BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# The text of an utterance, before the voice Orca gives it.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)? ?(?:\{.*)?$")
# Orca's events: each one it takes in is queued, then dequeued and handled between the two
# marks, or pruned in a flood; and where its focus goes, by role.
QUEUED = "EVENT MANAGER: Queueing "
DEQUEUED = "EVENT MANAGER: Dequeued "
PRUNED = re.compile(r"EVENT MANAGER: (\d+) events pruned")
HANDLING, HANDLED = "vvvvv PROCESS OBJECT EVENT", "^^^^^ PROCESS OBJECT EVENT"
FOCUS_MOVED = re.compile(r"ORCA: Changing locusOfFocus from .* to \[([^|\]]*) \|")
NOTIFICATION_SHOWN = "object:state-changed:showing [notification"
MENU_ENABLED = "object:state-changed:sensitive for [popup menu | ] in [application | tirvane] (1,"
# A window the program has taken the keyboard into.
ACTIVATED = re.compile(r"EVENT MANAGER: Queueing window:activate \[[^|]*\| (.*)\] \(")
# A QSO list as a reader has it: its current row comes after it, told by the program this long
# after the list (so that Orca takes the list's focus first, and reads the row whole).
QSO_LIST = "tree"
ROW_AFTER_LIST = 0.25
STAMP = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - ")
SKIPPED_FOR_ANOTHER = "Skipping object event due to more recent event of the same type in a different object"
TOOLS = ("orca", "Xvfb", "openbox", "dbus-daemon", "xdotool", "unshare")


def isolated_command():
    command = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
    if os.geteuid() != 0:
        command[1:1] = ["--user", "--map-root-user"]
    return command


def outside(program):
    missing = [t for t in TOOLS if not shutil.which(t)]
    if not os.access(BUS_LAUNCHER, os.X_OK):
        missing.append("at-spi-bus-launcher")
    where = os.uname().nodename
    if missing:
        print(f"SKIP on {where}: not installed: {' '.join(missing)} "
              "(scripts/common.sh installs orca xvfb openbox dbus-x11 xdotool at-spi2-core)")
        return SKIP
    if subprocess.run(isolated_command() + ["true"], capture_output=True).returncode != 0:
        print(f"SKIP on {where}: no process namespace can be made here, and Orca is not "
              "started beside the desktop's own")
        return SKIP
    return subprocess.run(isolated_command() + [sys.executable, os.path.abspath(__file__), program]).returncode


class Session:
    """The display, the buses, the window manager, Orca and the program, in a work folder."""

    def __init__(self, work):
        self.work = work
        self.processes = []
        self.lines = []
        self.lock = threading.Lock()
        self.mark = 0
        self.lines_mark = 0
        self.waiting = 0  # Orca's events taken in and not yet handled
        self.handling = 0
        self.said = []  # each utterance
        self.moves = []  # the role of each place Orca's focus went to
        self.moves_mark = 0
        self.activated = ""  # the title of the window the program last took the keyboard into

    def start(self, name, argv, **kw):
        log = open(os.path.join(self.work, name + ".log"), "wb")
        p = subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, **kw)
        self.processes.append(p)
        return p

    def stop(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                p.terminate()
        for p in reversed(self.processes):
            try:
                p.wait(timeout=5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()

    # --- Orca's debug file: a terminal, which Python writes line by line ---

    def debug_terminal(self):
        master, slave = pty.openpty()
        tty.setraw(slave)
        self.slave = slave  # kept open: the terminal lives while Orca opens and writes it
        path = os.ttyname(slave)
        copy = open(os.path.join(self.work, "orca-debug.log"), "w", errors="replace")

        def read():
            pending = b""
            while True:
                try:
                    data = os.read(master, 65536)
                except OSError:
                    return
                if not data:
                    return
                pending += data
                *whole, pending = pending.split(b"\n")
                with self.lock:
                    for line in whole:
                        text = line.decode("utf-8", "replace").rstrip("\r")
                        self.lines.append(text)
                        self.follow(text)
                        copy.write(text + "\n")
                copy.flush()

        threading.Thread(target=read, daemon=True).start()
        return path

    def follow(self, line):
        if m := SPOKEN.search(line):
            self.said.append(m.group(1))
        elif QUEUED in line:
            self.waiting += 1
        elif DEQUEUED in line:
            self.waiting -= 1
        elif line.startswith(HANDLING):
            self.handling += 1
        elif line.startswith(HANDLED):
            self.handling -= 1
        elif m := PRUNED.search(line):
            self.waiting -= int(m.group(1))
        elif m := FOCUS_MOVED.search(line):
            self.moves.append(m.group(1))
        if m := ACTIVATED.search(line):
            self.activated = m.group(1)

    def idle(self):
        """Orca has handled every event it has taken in."""
        with self.lock:
            return self.waiting <= 0 and self.handling <= 0

    def moved(self):
        """Orca's focus has gone somewhere since the mark."""
        with self.lock:
            return len(self.moves) > self.moves_mark

    def moved_and_settled(self):
        """Orca's focus has gone somewhere since the mark, and not last to a QSO list whose row
        is still to come (the program tells it after the list; pressed on before it comes, the
        row would be told after the next key, as if that key had gone there)."""
        with self.lock:
            return len(self.moves) > self.moves_mark and self.moves[-1] != QSO_LIST

    def serial_terminal(self):
        master, slave = pty.openpty()
        self.serial = (master, slave)  # kept open while the program runs
        self.serial_path = os.ttyname(slave)
        return self.serial_path

    def queued_since_mark(self, pattern):
        """Orca has taken in an event of the pattern since the mark."""
        with self.lock:
            return any(QUEUED in line and pattern in line for line in self.lines[self.lines_mark:])

    def count(self, pattern):
        with self.lock:
            return sum(pattern in line for line in self.lines)

    def seen(self, pattern):
        with self.lock:
            return any(pattern in line for line in self.lines)

    # --- What Orca speaks ---

    def spoken(self):
        with self.lock:
            return self.said[self.mark:]

    def mark_now(self):
        # An utterance of several lines (a message with line breaks) is none: spoken() holds only
        # those of one line.
        with self.lock:
            self.mark = len(self.said)
            self.moves_mark = len(self.moves)
            self.lines_mark = len(self.lines)

    def list_left_behind(self, name):
        """Why Orca, since the mark, read the QSO list named only as its row's first cell, when
        it did so by no fault of the program: it came to the list's focus after the row's had
        come, and so left it for the row's, which it then took for the row of the list it was in
        before (their numbers match) and read no further. It was behind: it came to the list's
        focus later after the key's first event than the program waits to tell the row, or the
        row came well after the list (a row told at once comes with it). Else None."""
        def seconds(line):
            h, m, sec = STAMP.match(line).groups()
            return int(h) * 3600 + int(m) * 60 + float(sec)

        focused = f"object:state-changed:focused [{QSO_LIST} | {name}] (1,"
        first = queued = dequeued = row = None
        skipped = False
        with self.lock:
            lines = self.lines[self.lines_mark:]
        for line in lines:
            if first is None and QUEUED in line:
                first = seconds(line)
            if queued is None:
                if QUEUED + focused in line:
                    queued = seconds(line)
            elif row is None and QUEUED + "object:state-changed:focused [table cell |" in line and "(1," in line:
                row = seconds(line)
            if queued is not None and dequeued is None and DEQUEUED + focused in line:
                dequeued = seconds(line)
            elif dequeued is not None and not skipped:
                skipped = SKIPPED_FOR_ANOTHER in line
                if line.startswith(HANDLED):
                    break
        if not (skipped and row is not None and row < dequeued):
            return None
        if dequeued - first > ROW_AFTER_LIST or row - queued > ROW_AFTER_LIST / 2:
            return (f"Orca came to the list {dequeued - first:.2f} s after the key's first event, the row "
                    f"{row - queued:.2f} s after the list (the program waits {ROW_AFTER_LIST} s), and left "
                    "the list for the row")
        return None


def wait_for(condition, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > end:
            return False
        time.sleep(0.05)
    return True


# The program's database, made before the program starts (it adds what else it keeps when it
# opens it).
SCHEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "schema.sql")
QSO_COLUMNS = ('Modo, Banda, MyCall, Estacion, Fecha, Hora, RSE, RSR, Obs, Operador, "Nombre Log", Frecuencia, '
               'MiGrid, SuGrid, LdA, Nombre_Sat, Argento')


# QSOs of the log in use older than the three below, with stations outside Argentina: the log
# has a second page.
OLDER_QSOS = 21


def older_log_qsos():
    return [("SSB", "20m", "LU1ZZZ", f"EA1A{chr(65 + i % 26)}{chr(65 + i // 26)}", f"2026-11-{i + 1:02d}", "12:00",
             "59", "59", "", "LU1ZZZ", "Base 1", "14.200", "GF05", "", "", "", "") for i in range(OLDER_QSOS)]


def seed_logs(data):
    """Three QSOs of the log in use, "Base 1" (EA4ZZ the newest, with both grids; LU1AA of
    Capital on 30m, confirmed; LU1AA of Capital through a satellite, worked) after OLDER_QSOS
    older ones, and the contest log "RUEDA" with two QSOs (EA4ZZ on 80m SSB, LU1AA on 40m CW,
    the last)."""
    log = [("DVoice", "80m", "LU1ZZZ", "EA4ZZ", "2026-12-14", "01:05", "59", "59", "", "LU1ZZZ", "Base 1", "3.100",
            "GF05", "IN80", "", "", ""),
           ("CW", "30m", "LU1ZZZ", "LU1AA", "2026-12-13", "20:00", "599", "599", "", "LU1ZZZ", "Base 1", "10.120",
            "GF05", "GF05TJ", "2", "", "Capital"),
           ("FM", "2m", "LU1ZZZ", "LU1AA", "2026-12-12", "18:00", "59", "59", "", "LU1ZZZ", "Base 1", "145.950",
            "GF05", "GF05", "", "SO-50", "Capital")]
    contest = [("", "", "", "", "", "", "", "", "", "", "RUEDA", "", "", "", "RUEDA", "Incremental", ""),
               ("SSB", "80m", "LU1ZZZ", "EA4ZZ", "20261214", "0105", "1", "5", "", "", "RUEDA", "3650", "", "",
                "RUEDA", "Incremental", ""),
               ("CW", "40m", "LU1ZZZ", "LU1AA", "20261214", "0110", "2", "7", "", "", "RUEDA", "7010", "", "",
                "RUEDA", "Incremental", "")]
    db = sqlite3.connect(os.path.join(data, "base0.db"))
    with open(SCHEMA) as f:
        db.executescript(f.read())
    marks = ",".join("?" * 17)
    db.executemany(f"INSERT INTO Tabla1 ({QSO_COLUMNS}) VALUES ({marks})", log + older_log_qsos())
    db.executemany(f"INSERT INTO Tabla2 ({QSO_COLUMNS}) VALUES ({marks})", contest)
    db.commit()
    db.close()


def reach(t, name, keys=("Tab",), tries=24):
    """Presses the keys until Orca tells the control named; the mark stands before the last
    press. Each press waits until Orca's focus has gone somewhere and Orca has handled all it
    was sent, however long a busy machine takes: a press made before would move the focus on
    from the control looked for."""
    for _ in range(tries):
        t.s.mark_now()
        t.keys(*keys)
        wait_for(lambda: t.s.moved_and_settled() and t.s.idle())
        if any(name in said for said in t.s.spoken()):
            return
    raise RuntimeError(f'{"+".join(keys)} did not reach "{name}"')


def dropdowns_speak_their_value(t):
    """The main window's mode list, reached by Tab, is spoken with its value; Down changes it
    and the new value is spoken, though choosing a mode puts the focus back in Corresponsal."""
    t.step("a drop-down list reached by Tab and changed by Down")
    reach(t, "Modo combo box")
    t.expect("the mode list with its value", "SSB")
    t.s.mark_now()
    t.keys("Down")
    t.expect("the new mode", "FM")
    t.expect("the focus back in the callsign box", "Corresponsal")


def search_rows_are_read_whole(t):
    """The search window's list is announced once, and its row is read to its last columns."""
    t.step("the search window's list")
    t.keys("ctrl+b")
    t.window("Exportar")
    reach(t, f"QSOs: {3 + OLDER_QSOS} tree")
    t.expect("the newest row with its grid", "IN80")
    if any("QSOs: QSOs" in said for said in t.s.spoken()):
        print("FAIL: the search list was announced twice over")
        t.failed.append("search list announced once")
    t.s.mark_now()
    t.keys("Down")
    t.expect("the next row to its province", "Capital")
    t.keys("Escape")
    t.window("Tirvane")


def contest_lists_are_read_whole_every_time(t):
    """The contest window's two lists, entered by Tab again and again and by Shift+Tab from one
    to the other, read their current row whole every time."""
    t.step("the contest window's lists")
    t.keys("ctrl+o")
    t.window("Logs de Concursos")
    reach(t, "Existentes")
    t.s.mark_now()
    t.keys("Return")
    t.window("Concurso")
    if not t.heard("Corresponsal"):
        raise RuntimeError("the focus was not told in the callsign box")
    t.type_text("LU1AA")  # worked before on 40m CW: the earlier contacts show
    t.expect("the earlier contacts shown", "DUPLICADO")
    for round in range(1, 4):
        reach(t, "Log ... tree")
        t.expect(f"the log list read whole, round {round}", "LU1AA", row_of="Log ...")
        reach(t, "QSOs anteriores tree")
        t.expect(f"the earlier contacts read whole, round {round}", "LU1AA", row_of="QSOs anteriores")
    reach(t, "Log ... tree", keys=("shift+Tab",))
    t.expect("the log list read whole, back from the earlier contacts", "LU1AA", row_of="Log ...")
    reach(t, "Corresponsal")
    t.keys(*["BackSpace"] * 6)
    t.keys("ctrl+s")  # Salir de Concurso
    t.window("Tirvane")


def province_marks_are_read(t):
    """The provinces award's table is named, and a province is read with its marks as words,
    each with its band."""
    t.step("the provinces award's table")
    t.keys("ctrl+p")
    t.window("Argentina en LdA")
    reach(t, "Provincias Argentinas tree")
    t.expect("Capital with its marks", "Capital")
    t.expect("the confirmed 30m", "30m Confirmado")
    t.expect("the worked satellite", "Sat Trabajado")
    t.keys("Escape")
    t.window("Tirvane")


READER_CASES = (dropdowns_speak_their_value, search_rows_are_read_whole, contest_lists_are_read_whole_every_time,
                province_marks_are_read)


def inside(program):
    work = tempfile.mkdtemp(prefix="tirvane-orca-")
    s = Session(work)
    env = os.environ
    for name in ("HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"):
        env[name] = os.path.join(work, name.lower())
        os.makedirs(env[name])
    env["XDG_RUNTIME_DIR"] = os.path.join(work, "run")
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
    for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",
                 "QT_ACCESSIBILITY", "NO_AT_BRIDGE", "GTK_MODULES", "SESSION_MANAGER"):
        env.pop(name, None)
    failed = []
    started = time.monotonic()
    try:
        # Xvfb picks a display number nobody uses and writes it.
        read_end, write_end = os.pipe()
        s.start("xvfb", ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
                pass_fds=(write_end,))
        os.close(write_end)
        number = os.read(read_end, 32).decode().strip()
        if not number:
            print("FAIL: Xvfb did not start")
            return 1
        env["DISPLAY"] = ":" + number
        bus = os.path.join(work, "session-bus")
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + bus
        s.start("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + env["DBUS_SESSION_BUS_ADDRESS"]])
        if not wait_for(lambda: os.path.exists(bus)):
            print("FAIL: the session bus did not start")
            return 1
        s.start("at-spi", [BUS_LAUNCHER, "--launch-immediately"])
        s.start("openbox", ["openbox", "--sm-disable"])

        prefs = os.path.join(work, "orca-prefs")
        os.makedirs(prefs)
        # Speech on, as a reader's user has it (Orca leaves unsaid the messages it makes itself,
        # such as the new name of the focused control, while speech is off), through a speech
        # server that says nothing: Orca logs what it says all the same.
        with open(os.path.join(work, SILENT_SPEECH + ".py"), "w") as f:
            f.write(SILENT_SPEECH_SERVER)
        settings = '"enableSpeech": true, "speechServerFactory": "%s"' % SILENT_SPEECH
        with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
            f.write('{"general": {%s, "enableBraille": false, "enableSound": false},'
                    ' "profiles": {"default": {"profile": ["Default", "default"], %s}},'
                    ' "pronunciations": {}, "keybindings": {}}' % (settings, settings))
        s.start("orca", ["orca", "--replace", "-u", prefs, "--debug-file", s.debug_terminal()],
                env=dict(env, PYTHONPATH=work))
        if not wait_for(lambda: s.seen("ORCA: Starting registry")):
            print("FAIL: Orca did not start")
            return 1

        data = os.path.join(work, "tirvane")
        os.makedirs(data)
        with open(os.path.join(data, "config.ini"), "wb") as f:
            f.write(b"Estacion=LU1ZZZ\r\nOperador=LU1ZZZ\r\nDiferUTC=0\r\nLogenUso=Base 1\r\n")
        # Two records, one of a date that cannot be: the analysis has a line for it.
        adif = os.path.join(work, "import.adi")
        with open(adif, "wb") as f:
            f.write(b"<EOH>\r\n"
                    b"<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1AA<QSO_DATE:8>20240315<TIME_ON:4>1230<MODE:2>CW<BAND:3>20m<EOR>\r\n"
                    b"<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1BB<QSO_DATE:8>20241315<TIME_ON:4>1230<MODE:2>CW<BAND:3>20m<EOR>\r\n")
        # One QSO not in the log: loaded at once, the window closes.
        adif_new = os.path.join(work, "import-new.adi")
        with open(adif_new, "wb") as f:
            f.write(b"<EOH>\r\n"
                    b"<STATION_CALLSIGN:6>LU1ZZZ<CALL:5>EA1CC<QSO_DATE:8>20240316<TIME_ON:4>1230<MODE:2>CW<BAND:3>20m<EOR>\r\n")
        seed_logs(data)
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        # The contest window opens its keyer's port, COM1: a terminal of the test's own, never
        # the machine's serial port (which another program may hold). It has no modem lines, so
        # the window says the port cannot key.
        env["TIRVANE_COM1"] = s.serial_terminal()
        s.start("tirvane", [program, "--data-dir", data])

        def active():
            r = subprocess.run(["xdotool", "getactivewindow", "getwindowname"], capture_output=True, text=True)
            return r.stdout.strip()

        # The window is the active one, the program has taken the keyboard into it (a key pressed
        # before went to the window it left), and Orca has handled what it was told of it.
        def window(title):
            if not wait_for(lambda: title in s.activated and s.idle() and title in active()):
                raise RuntimeError(f'the window "{title}" did not come up; the active one is "{active()}", '
                                   f'the program\'s "{s.activated}"')

        def keys(*names):
            subprocess.run(["xdotool", "key", "--delay", "60"] + list(names), check=True)

        def type_text(text):
            subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)

        # The text spoken since the mark. Where Orca left a QSO list's focus for its row's by no
        # fault of the program (a busy machine), the row read whole is not judged.
        def expect(what, text, row_of=None):
            told = lambda: any(text in said for said in s.spoken())
            if wait_for(lambda: told() or (row_of and s.idle() and s.list_left_behind(row_of))) and told():
                print(f"PASS: {what}: " + next(said for said in s.spoken() if text in said))
                return True
            if row_of and (why := s.list_left_behind(row_of)):
                print(f"NOT JUDGED: {what}: {why}; Orca said: " + " | ".join(s.spoken()))
                return True
            print(f'FAIL: {what}: "{text}" was not spoken; Orca said:')
            for said in s.spoken():
                print("    " + said)
            failed.append(what)
            return False

        # Spoken once only since the mark, not at every key typed.
        def once(what, text):
            times = sum(text in said for said in s.spoken())
            if times != 1:
                print(f'FAIL: {what}: "{text}" was spoken {times} times')
                failed.append(what)

        def heard(text, timeout=TIMEOUT):
            return wait_for(lambda: any(text in said for said in s.spoken()), timeout)

        def step(what):
            print(f"-- {time.monotonic() - started:5.1f} s: {what}")
            s.mark_now()

        t = types.SimpleNamespace(s=s, keys=keys, type_text=type_text, expect=expect, once=once, heard=heard,
                                  step=step, window=window, failed=failed)

        window("Tirvane")
        if not wait_for(lambda: any("Corresponsal" in said for said in s.spoken())):
            raise RuntimeError("the focus was not told in the callsign box")
        # Start-up ends with the File menu enabled, after the window has filled its boxes: a
        # flood of events, in which Orca leaves some unhandled (the first notification among them).
        if not wait_for(lambda: s.seen(MENU_ENABLED) and s.idle(), 3 * TIMEOUT):
            raise RuntimeError("start-up did not end (the File menu was not enabled)")
        step("the province of a callsign typed in the main window")
        type_text("LU1AA")
        expect("province", "Capital")
        keys(*["BackSpace"] * 5)
        keyer_port_told_once(t)

        # The seeded log as it stands: these read its rows before a QSO is stored below.
        for case in READER_CASES:
            case(t)

        manual_time_named_by_the_choice(t)
        stored_qso_tells_the_callsign_box(t)
        page_down_tells_the_callsign_box(t)
        satellite_edit_frame_tells_its_name_box(t)

        step("the contest window")
        keys("ctrl+o")
        window("Logs de Concursos")
        reach(t, "Nombre", tries=8)
        type_text("PRUEBA")
        reach(t, "Aceptar", tries=8)
        s.mark_now()
        keys("space")
        window("Concurso")
        expect("the count with the serial, the log opened", "0 QSOs, Serie Enviada 1")
        if not heard("Corresponsal"):
            raise RuntimeError("the focus was not told in the callsign box")
        step("a contest QSO stored")
        type_text("EA4ZZ")
        reach(t, "Serie Recibida", tries=8)
        type_text("5")
        s.mark_now()
        keys("Return")
        expect("the count with the next serial", "1 QSOs, Serie Enviada 2")
        expect("the focus back in the callsign box after a contest QSO is stored", "Corresponsal")
        step("a callsign worked before typed again")
        type_text("EA4ZZ")
        expect("duplicate", "DUPLICADO")
        expect("multiplier", "Spain")
        once("duplicate", "DUPLICADO")
        keys(*["BackSpace"] * 5)
        keyer_speed_told(t)
        keys("ctrl+s")  # Salir de Concurso
        window("Tirvane")

        step("the import window's analysis of a file")
        keys("ctrl+i")
        window("Importar ADIF")
        if not wait_for(lambda: any("Abrir" in said for said in s.spoken())):
            raise RuntimeError("the focus was not told on Abrir")
        choose_import_file(t, adif)
        expect("a line of the analysis", "error(es) Fecha")
        import_window_starts_on_abrir(t, adif, adif_new)
        return 1 if failed else 0
    except RuntimeError as e:
        print("FAIL:", e)
        failed.append(str(e))
        return 1
    finally:
        s.stop()
        if failed:
            print("What Orca heard and said is in " + os.path.join(work, "orca-debug.log"))
        else:
            shutil.rmtree(work, ignore_errors=True)


# The contest window opens its keyer's port when it first comes up: the test's own terminal,
# which has no modem lines to key with, is told once in a message, and Return closes it.
def keyer_port_told_once(t):
    t.step("the keyer's port, which cannot key, told as the contest window opens")
    t.keys("ctrl+o")
    t.window("Logs de Concursos")
    reach(t, "Existentes")  # the seeded log RUEDA, the only one
    t.keys("Return")
    if not wait_for(lambda: t.s.seen(t.s.serial_path + ": el dispositivo no tiene líneas de control")):
        raise RuntimeError("the keyer's port, the test's own terminal, was not told")
    t.keys("Return")
    t.window("Concurso")
    t.keys("ctrl+s")  # Salir de Concurso
    t.window("Tirvane")


# With "QTR manual" ticked, the label beside it (LU or UTC) is reached by Tab and switched by
# Space, and the time box is named by the choice in force.
def manual_time_named_by_the_choice(t):
    t.step("manual time: LU or UTC chosen by keyboard, the time box named by it")
    reach(t, "QTR manual", tries=14)
    t.s.mark_now()
    t.keys("space")  # ticked; the keyboard goes back to the callsign box
    if not t.heard("Corresponsal"):
        raise RuntimeError("the focus was not told in the callsign box")
    t.expect("the manual time ticked", "QTR manual marcado")
    for now, then in (("LU", "UTC"), ("UTC", "LU")):
        reach(t, now + " push button", tries=14)
        t.s.mark_now()
        t.keys("space")
        t.expect(f"the choice switched by Space to {then}", then)
        reach(t, "Hora", keys=("shift+Tab",), tries=14)
        t.expect(f"the time box named by {then}", "Hora " + then)
    reach(t, "QTR manual", tries=14)
    t.s.mark_now()
    t.keys("space")  # manual time off again
    if not t.heard("Corresponsal"):
        raise RuntimeError("the focus was not told in the callsign box")
    t.expect("the manual time unticked", "QTR manual desmarcado")
    reach(t, "No Borrar", tries=14)
    for state in ("marcado", "desmarcado"):
        t.s.mark_now()
        t.keys("space")
        t.expect(f"No Borrar {state}", "No Borrar " + state)
        if state == "marcado":
            reach(t, "No Borrar", tries=14)


# A QSO stored by Enter leaves the keyboard in the callsign box, and a reader is told so.
def stored_qso_tells_the_callsign_box(t):
    t.step("a QSO stored by Enter in the main window")
    t.type_text("EA4ZZ")
    t.keys("Return", "Return", "Return")  # RST e, RST r, KHz
    t.type_text("650")  # the third digit goes on to Observaciones
    if not t.heard("Observaciones"):
        raise RuntimeError("the focus was not told in the remarks box")
    t.s.mark_now()
    t.keys("Return")
    t.expect("the focus back in the callsign box after storing", "Corresponsal")


# Page Down in the log list shows the next page and puts the keyboard in the callsign box, and a
# reader is told so: the letters typed next are heard there.
def page_down_tells_the_callsign_box(t):
    t.step("Page Down in the log list")
    reach(t, "Log: Base 1", keys=("shift+Tab",))
    t.s.mark_now()
    t.keys("Next")
    t.expect("the focus in the callsign box after Page Down", "Corresponsal")


# Return on a satellite of the list editor puts the keyboard in the name box of the frame that
# edits it, and a reader is told so.
def satellite_edit_frame_tells_its_name_box(t):
    t.step("a satellite edited from the list editor")
    reach(t, "Vía Satélite", tries=14)
    t.s.mark_now()
    t.keys("space")
    t.expect("satellite mode on", "Vía Satélite marcado")
    reach(t, "Editar", tries=14)
    t.keys("space")
    t.window("Editar Satélites")
    if not t.heard("Editar Satélites"):
        raise RuntimeError("the satellite editor was not told")
    if not wait_for(t.s.idle):
        raise RuntimeError("Orca did not come to the end of what the satellite editor told")
    t.s.mark_now()
    t.keys("Down")  # the list has the keyboard: the second satellite
    if not wait_for(lambda: t.s.moved() and t.s.idle()):
        raise RuntimeError("Down in the satellite list was not told")
    t.s.mark_now()
    t.keys("Return")
    t.expect("the frame that edits the satellite", "Editando")
    t.expect("its name box", "Nombre")
    t.keys("Escape")
    t.window("Tirvane")
    reach(t, "Vía Satélite", tries=14)
    t.s.mark_now()
    t.keys("space")
    t.expect("satellite mode off", "Vía Satélite desmarcado")


def choose_import_file(t, path):
    """Abrir, which has the keyboard, chooses the file by its name in the file dialog."""
    t.keys("space")
    t.window("Abrir Archivo de ADIF")
    if not t.heard("fichero"):
        raise RuntimeError("the focus was not told in the file name box")
    t.type_text(path)
    # Orca comes to the end of the name typed first: the file dialog tells each letter in a
    # flood of events, in which Orca drops those of what shows away from the focus.
    if not wait_for(t.s.idle):
        raise RuntimeError("Orca did not come to the end of the file name typed")
    t.s.mark_now()
    t.keys("Return")


def import_window_opened_on_abrir(t, how):
    t.s.mark_now()
    t.keys("ctrl+i")
    t.window("Importar ADIF")
    on_abrir = t.expect(f"the keyboard on Abrir, the window shown again after {how}", "Abrir")
    if any("Análisis del archivo" in said for said in t.s.spoken()):
        print(f"FAIL: the analysis list was told as the window came again after {how}")
        t.failed.append("the analysis list told as the window came again")
    if not on_abrir:
        reach(t, "Abrir", tries=6)  # on with the rest


# The import window shown again starts with the keyboard on Abrir, after a load and after No to
# replacing duplicates; the result of an analysis is told, though Cargar closes the window
# before a reader has come to it.
def import_window_starts_on_abrir(t, adif, adif_new):
    t.step("the import window's Cargar, then the window again")
    if not wait_for(t.s.idle):
        raise RuntimeError("Orca did not come to the end of the analysis")
    reach(t, "Cargar", tries=6)
    t.keys("space")
    t.window("Tirvane")
    import_window_opened_on_abrir(t, "a load")

    t.step("the same file again: its QSO a duplicate, not replaced")
    choose_import_file(t, adif)
    if not (t.heard("QSOs Duplicados: 1") and wait_for(t.s.idle)):
        raise RuntimeError("the analysis of the duplicate was not told")
    reach(t, "Cargar", tries=6)
    t.s.mark_now()
    t.keys("space")
    if not t.heard("No push button"):
        raise RuntimeError("the question on the duplicates was not told with its default, No")
    t.keys("Return")
    t.window("Tirvane")
    import_window_opened_on_abrir(t, "No to replacing the duplicates")

    t.step("the result of an analysis, the window closed at once by Cargar")
    choose_import_file(t, adif_new)
    # Cargar as soon as the result is told, with Orca still on the list that took the keyboard.
    if not wait_for(lambda: t.s.queued_since_mark(NOTIFICATION_SHOWN)):
        raise RuntimeError("the result of the analysis was not told")
    t.keys("Tab", "space")
    t.window("Tirvane")
    t.expect("the result told, the window gone", "QSOs: 1. QSOs Duplicados: 0")


# Left and Right in the contest window change the keyer's speed; in CW, where the keyer's panel
# shows it, the speed shown is told. The mode is chosen by keys and put back.
def keyer_speed_told(t):
    def choose_mode(letter):
        asked = t.s.count("Comienza por serie 1")
        reach(t, "Modo", tries=14)
        t.keys(letter)  # the keyboard goes back to the callsign box
        if not wait_for(lambda: t.s.count("Comienza por serie 1") > asked):
            raise RuntimeError("the serial was not asked after")
        t.s.mark_now()
        t.keys("Escape")  # No: the serial goes on
        if not t.heard("Corresponsal"):
            raise RuntimeError("the focus was not told in the callsign box")

    t.step("the keyer's speed changed by Right and Left in CW")
    choose_mode("c")
    t.s.mark_now()
    t.keys("Right")
    t.expect("the speed one up", "Vel 21 ppm")
    t.s.mark_now()
    t.keys("Left", "Left")
    t.expect("the speed two down", "Vel 19 ppm")
    choose_mode("s")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    if os.getpid() != 1:
        return outside(sys.argv[1])
    return inside(sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())

"""Headless Chromium for tests, driven through chromedriver with Selenium, and the reference
service started for a test on a free loopback port.

    from ludo_browser import Browser, Service
    with Service() as service, Browser() as browser:
        browser.open(service.url + "/some/page")

Chromium and chromedriver are found on PATH, or named by LUDO_CHROMIUM and LUDO_CHROMEDRIVER.
Every wait has a limit, so a test fails instead of hanging.
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service as DriverService
from selenium.common.exceptions import NoSuchElementException, StaleElementReferenceException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


def _find(env, names):
    if os.environ.get(env):
        return os.environ[env]
    for name in names:
        path = shutil.which(name)
        if path:
            return path
    raise RuntimeError("none of %s found on PATH (or set %s)" % (", ".join(names), env))


def watchdog(seconds):
    """Ends the process with a message if it runs longer than `seconds`, and with it the browser,
    its driver and the service it started (they share this process's group)."""
    try:
        os.setpgid(0, 0)
    except OSError:
        pass  # already leading a group or a session: the group is ours either way

    def expire():
        sys.stderr.write("watchdog: no result after %d seconds\n" % seconds)
        sys.stderr.flush()
        if os.getpgid(0) == os.getpid():
            os.killpg(os.getpid(), signal.SIGKILL)
        os._exit(3)

    timer = threading.Timer(seconds, expire)
    timer.daemon = True
    timer.start()
    return timer


class Browser:
    """One headless Chromium with a fresh profile. `javascript=False` turns script off."""

    def __init__(self, javascript=True, width=420, height=860):
        self.profile = tempfile.mkdtemp(prefix="ludo-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = _find("LUDO_CHROMIUM", ["chromium", "chromium-browser", "google-chrome"])
        for flag in ["--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", "--user-data-dir=" + self.profile,
                     "--window-size=%d,%d" % (width, height)]:
            options.add_argument(flag)
        # Chromium refuses to start as root with its sandbox; users are not root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        if not javascript:
            options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
        service = DriverService(executable_path=_find("LUDO_CHROMEDRIVER", ["chromedriver"]))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_page_load_timeout(30)
        self.driver.set_script_timeout(10)

    def __enter__(self):
        return self

    def __exit__(self, *args):
        self.close()

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)

    def open(self, url):
        self.driver.get(url)

    def find(self, css):
        return self.driver.find_element(By.CSS_SELECTOR, css)

    def has(self, css):
        return len(self.driver.find_elements(By.CSS_SELECTOR, css)) > 0

    def text(self, css):
        return self.find(css).text

    def click(self, css):
        self.find(css).click()

    def wait_until(self, condition, seconds=20):
        # A page being replaced by the next one can drop an element between finding and reading it.
        ignored = (NoSuchElementException, StaleElementReferenceException)
        return WebDriverWait(self.driver, seconds, poll_frequency=0.1, ignored_exceptions=ignored).until(
            lambda _: condition())

    def screenshot(self, path):
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        self.driver.save_screenshot(path)


class Service:
    """ludo-server in development mode on a free loopback port, with an in-memory database."""

    def __init__(self, executable=None, args=()):
        executable = executable or os.environ.get("LUDO_SERVER")
        if not executable:
            raise RuntimeError("set LUDO_SERVER to the ludo-server program")
        self.data = tempfile.mkdtemp(prefix="ludo-server-")
        self.process = subprocess.Popen(
            [executable, "--dev", "--port", "0", "--db", ":memory:", "--data-dir", self.data] + list(args),
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        self.output = []
        ready = threading.Event()

        def read():
            for line in self.process.stdout:
                self.output.append(line)
                if line.startswith("listening on "):
                    self.url = "http://" + line.split()[2]
                    ready.set()

        threading.Thread(target=read, daemon=True).start()
        if not ready.wait(15):
            self.close()
            raise RuntimeError("ludo-server did not start:\n" + "".join(self.output))

    def __enter__(self):
        return self

    def __exit__(self, *args):
        self.close()

    def close(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.data, ignore_errors=True)

    def get(self, path):
        try:
            with urllib.request.urlopen(self.url + path, timeout=10) as answer:
                return json.loads(answer.read().decode())
        except urllib.error.HTTPError as error:
            return json.loads(error.read().decode())

    def post(self, op, body=None, token=""):
        request = urllib.request.Request(self.url + "/api/v1/" + op, data=json.dumps(body or {}).encode(),
                                         headers={"Content-Type": "application/json", "Authorization": token})
        with urllib.request.urlopen(request, timeout=10) as answer:
            return json.loads(answer.read().decode())

    def sign_in(self, mobile):
        """The session token of the number's account, through the development code outbox."""
        self.post("auth/login", {"mobile": mobile})
        code = self.get("/dev/otp?mobile=" + mobile)["data"]["otp"]
        # Signed in where paid games are open.
        return self.post("auth/verify-otp", {"mobile": mobile, "otp": code, "state": "Karnataka"})["data"]["auth_token"]

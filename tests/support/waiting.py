# SPDX-License-Identifier: MIT
"""The one way the Python harnesses wait: on a condition, never for a fixed time.

A limit here costs nothing while things go well, since the wait ends as soon as the condition
holds; so limits are set for a machine that is busy with other work, not for a quiet one."""

import time


def wait_for(condition, seconds, what, interval=0.02):
    """Polls condition() until it returns something truthy, and returns that. Fails with an
    AssertionError naming `what` (the awaited state, such as "the error box") when it still does
    not hold after `seconds`; the last try is at the limit itself."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"gave up after {seconds} s waiting for {what}")
        time.sleep(min(interval, max(0.0, deadline - time.monotonic())))

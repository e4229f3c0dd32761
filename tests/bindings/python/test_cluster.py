"""The physical-optics map of biflect.explore on an executor: a task a row of the map, the
local run's result to the bit, tasks and results that pickle; on a Dask cluster of two worker
processes (python3-distributed), with one of them killed mid-map. Kept small (a 3 x 3 map at
5 GHz): the cluster's start is most of its few seconds."""

import concurrent.futures
import os
import pickle
import signal
import time

import numpy as np
import pytest

import biflect

PLANE = dict(sub_centre=(0, 10, 5), feed_position=(20, 30, 5), beamwidth=60, level=-10,
             frequency_ghz=5, unit="in", po_grid=3, threads=1)


@pytest.fixture(scope="module")
def reflector():
    return biflect.Reflector(diameter=100, rim_angle=60, k=1)


@pytest.fixture(scope="module")
def local(reflector):
    return biflect.explore(reflector, **PLANE)


def same(local, other):
    """The two explorations' maps and bests, bit for bit."""
    for name, column in local.po_map.items():
        assert column.tobytes() == other.po_map[name].tobytes(), name
    for best in ("po_best", "best"):
        a, b = getattr(local, best), getattr(other, best)
        assert (a.sub_centre, a.feed_position) == (b.sub_centre, b.feed_position), best


class Pickling(concurrent.futures.Executor):
    """Runs each task here, its function, arguments and result through pickle, as a
    process of a cluster gets and returns them."""

    def __init__(self):
        self.tasks = []

    def submit(self, fn, /, *args, **kwargs):
        fn, args = pickle.loads(pickle.dumps((fn, args)))
        future = concurrent.futures.Future()
        future.set_result(pickle.loads(pickle.dumps(fn(*args))))
        self.tasks.append(fn.__name__)
        return future


def test_the_map_on_an_executor_is_the_local_map_a_task_a_row(reflector, local):
    assert np.count_nonzero(np.isfinite(local.po_map["po_directivity_dbi"])) >= 4
    pickling = Pickling()
    same(local, biflect.explore(reflector, **PLANE, executor=pickling))
    # a row a task, then a refinement from the refined best and from each of the map's
    # (at most two) peaks
    rows = pickling.tasks.count("_analyse_map_rows")
    refinements = pickling.tasks.count("_refine_by_diffraction")
    assert (rows, len(pickling.tasks)) == (3, rows + refinements)
    assert 2 <= refinements <= 3


def test_an_executor_needs_a_map_and_submit(reflector):
    with pytest.raises(ValueError, match="executor needs po_grid"):
        biflect.explore(reflector, sub_centre=10, feed_position=30, beamwidth=60, level=-10,
                        executor=Pickling())
    with pytest.raises(TypeError, match="executor: must have .*submit, not object"):
        biflect.explore(reflector, **PLANE, executor=object())
    for task in (biflect._analyse_map_rows, biflect._refine_by_diffraction):
        with pytest.raises(ValueError, match="not a task or pickle of this build"):
            task(b"biflect")


def test_inputs_and_results_pickle(reflector, typical, local):
    r = pickle.loads(pickle.dumps(reflector))
    assert (r.diameter, r.rim_angle_deg, r.k) == (100, 60, 1)
    d = pickle.loads(pickle.dumps(typical))
    assert repr(d) == repr(typical) and d.sub_diameter == typical.sub_diameter
    g = pickle.loads(pickle.dumps(biflect.Gaussian(taper_db=-12, angle=35)))
    assert g.name == biflect.Gaussian(taper_db=-12, angle=35).name
    same(local, pickle.loads(pickle.dumps(local)))
    assert repr(pickle.loads(pickle.dumps(local))) == repr(local)


class KillingOneWorker:
    """A Dask client's submit that, once the map's first row is made, kills the worker that
    holds it: the cluster makes it again elsewhere when its result is asked for."""

    def __init__(self, client):
        self.client = client
        self.killed = None

    def submit(self, fn, *args):
        future = self.client.submit(fn, *args, pure=False)
        if self.killed is None:
            future.result()
            holder = self.client.who_has(future)[future.key][0]
            self.killed = self.client.run(os.getpid)[holder]
            os.kill(self.killed, signal.SIGKILL)
            # Once the scheduler has seen it go, it makes the row again; a result asked of
            # the dead worker before that retries connecting for Dask's connect timeout
            # (30 s) first: the same recovery, half a minute later.
            deadline = time.monotonic() + 60
            while holder in self.client.scheduler_info()["workers"]:
                assert time.monotonic() < deadline, "the scheduler never saw the worker go"
                time.sleep(0.05)
        return future


def test_a_dask_cluster_makes_the_local_map_though_a_worker_is_killed(reflector, local):
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            killing = KillingOneWorker(client)
            same(local, biflect.explore(reflector, **PLANE, executor=killing))
            assert killing.killed is not None

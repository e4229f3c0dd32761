import concurrent.futures
import os
from typing import Any, Dict, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

Range = Union[float, Tuple[float, float, float], Sequence[float]]
Columns = Dict[str, np.ndarray]

units: Tuple[str, ...]

class Feed:
    """A feed model: CosQ, Gaussian or feed_pattern."""

    @property
    def name(self) -> str: ...
    def phase_centre(self, *, angle: float) -> Dict[str, float]: ...
    @property
    def table(self) -> Optional[Columns]: ...

def CosQ(beamwidth: float, level: float) -> Feed: ...
def Gaussian(*, taper_db: float, angle: float) -> Feed: ...
def feed_pattern(
    path: Union[str, bytes, os.PathLike],
    *,
    frequency_ghz: Optional[float] = None,
    time_convention: str = "engineering",
) -> Feed: ...

class Reflector:
    """The main reflector: diameter, rim angle (degrees) and shape factor k."""

    def __init__(self, diameter: float, rim_angle: float, k: float) -> None: ...
    @property
    def diameter(self) -> float: ...
    @property
    def rim_angle_deg(self) -> float: ...
    @property
    def k(self) -> float: ...
    @property
    def origin_to_vertex(self) -> float: ...

class Design:
    """One design of biflect's task 0; values it does not have are NaN."""

    @property
    def reflector(self) -> Reflector: ...
    @property
    def sub_centre(self) -> float: ...
    @property
    def feed_position(self) -> float: ...
    @property
    def feed(self) -> Feed: ...
    @property
    def beamwidth_deg(self) -> float: ...
    @property
    def level_db(self) -> float: ...
    @property
    def angle_step_deg(self) -> float: ...
    @property
    def verdict(self) -> str: ...
    @property
    def realizable(self) -> bool: ...
    @property
    def reason(self) -> str: ...
    @property
    def sub_diameter(self) -> float: ...
    @property
    def subtended_angle_deg(self) -> float: ...
    @property
    def inner_feed_angle_deg(self) -> float: ...
    @property
    def feed_exponent(self) -> float: ...
    @property
    def spillover_db(self) -> float: ...
    @property
    def taper_db(self) -> float: ...
    @property
    def total_db(self) -> float: ...
    @property
    def feed_location(self) -> float: ...
    @property
    def feed_table(self) -> Columns: ...
    @property
    def distribution(self) -> Columns: ...
    def ray_trace(self, rays: int) -> Columns: ...
    def profile(self, surface: str) -> Columns: ...
    def loss_sweep(self, *, beamwidth: Range, level: Range) -> Columns: ...
    def directivity_db(self, *, frequency_ghz: float, unit: str) -> float: ...
    def directivity_dbi(self, *, frequency_ghz: float, unit: str) -> float: ...

def design(
    reflector: Reflector,
    *,
    sub_centre: float,
    feed_position: float,
    beamwidth: Optional[float] = None,
    level: Optional[float] = None,
    feed: Optional[Feed] = None,
    angle_step: float = 1.0,
) -> Design: ...
def pattern(
    design: Design,
    *,
    frequency_ghz: float,
    unit: str,
    angles: npt.ArrayLike,
    normalized: bool = True,
) -> np.ndarray: ...

class Exploration:
    """The design plane of biflect-explore."""

    @property
    def designs(self) -> Columns: ...
    @property
    def best(self) -> Optional[Design]: ...
    @property
    def grid_best(self) -> Optional[Design]: ...
    @property
    def po_best(self) -> Optional[Design]: ...
    @property
    def po_map(self) -> Columns: ...
    @property
    def phase_centre(self) -> float: ...
    @property
    def phase_centre_fit(self) -> Optional[Dict[str, float]]: ...

def explore(
    reflector: Reflector,
    *,
    sub_centre: Range,
    feed_position: Range,
    beamwidth: Optional[float] = None,
    level: Optional[float] = None,
    feed: Optional[Feed] = None,
    angle_step: float = 1.0,
    frequency_ghz: Optional[float] = None,
    unit: Optional[str] = None,
    max_sub_diameter: Optional[float] = None,
    min_sub_diameter: Optional[float] = None,
    min_sub_wavelengths: Optional[float] = None,
    po_grid: Optional[int] = None,
    phase_centre: Optional[Union[float, str]] = None,
    no_limits: bool = False,
    threads: Optional[int] = None,
    executor: Optional[concurrent.futures.Executor] = None,
) -> Exploration: ...

class Diffraction:
    """Physical optics on the subreflector of one design."""

    @property
    def summary(self) -> Columns: ...
    @property
    def design(self) -> Design: ...
    def pattern(self, *, frequency_ghz: float, angles: npt.ArrayLike) -> Columns: ...
    def mask_margins(
        self,
        *,
        frequency_ghz: float,
        angles: npt.ArrayLike,
        mask: Union[str, bytes, os.PathLike],
    ) -> Dict[str, Any]: ...
    @property
    def phase_centre(self) -> float: ...
    @property
    def phase_centre_fit(self) -> Optional[Dict[str, float]]: ...
    def write_cut(
        self,
        path: Union[str, bytes, os.PathLike],
        *,
        frequency_ghz: float,
        angles: Union[float, Tuple[float, float, float]],
    ) -> None: ...

def diffraction(
    design: Design,
    *,
    frequency_ghz: Union[float, Sequence[float]],
    unit: str,
    phase_centre: Union[float, str] = 0.0,
    no_limits: bool = False,
    threads: Optional[int] = None,
) -> Diffraction: ...

class Shape:
    """A dual reflector shaped by geometrical optics onto an aperture law."""

    @property
    def profiles(self) -> Columns: ...
    @property
    def summary(self) -> Dict[str, Union[str, float]]: ...
    @property
    def verification(self) -> str: ...
    def diffraction(
        self,
        *,
        frequency_ghz: Union[float, Sequence[float]],
        unit: str,
        threads: Optional[int] = None,
        no_limits: bool = False,
    ) -> Columns: ...

def shape(
    *,
    diameter: float,
    sub_diameter: float,
    sub_angle: float,
    f_over_d: float,
    form: str,
    beamwidth: Optional[float] = None,
    level: Optional[float] = None,
    feed: Optional[Feed] = None,
    aperture: Union[str, bytes, os.PathLike] = "uniform",
    rho0: Optional[float] = None,
    frequency_ghz: Optional[float] = None,
    unit: Optional[str] = None,
    points: int = 401,
) -> Shape: ...

class Budget:
    """The efficiency budget of one design at one frequency."""

    @property
    def factors(self) -> Columns: ...
    @property
    def ideal_dbi(self) -> float: ...
    @property
    def gain_dbi(self) -> float: ...
    @property
    def go_directivity_dbi(self) -> float: ...
    @property
    def po_directivity_dbi(self) -> float: ...
    @property
    def defocus(self) -> Optional[Columns]: ...
    @property
    def defocus_limits(self) -> Optional[Columns]: ...

def budget(
    design: Design,
    *,
    frequency_ghz: float,
    unit: str,
    struts: Optional[Tuple[float, ...]] = None,
    feed_blockage: float = 0.0,
    rms_main: float = 0.0,
    rms_sub: float = 0.0,
    phase_centre: float = 0.0,
    defocus_range: float = 0.0,
    no_limits: bool = False,
    threads: Optional[int] = None,
) -> Budget: ...
def conics(design: Design) -> Dict[str, object]: ...

def noise(
    design: Design,
    *,
    frequency_ghz: float,
    unit: str,
    elevations: Union[float, Tuple[float, float, float]] = (5, 90, 5),
    receiver_temperature: Optional[float] = None,
    feed_loss: Optional[float] = None,
    loss_temperature: Optional[float] = None,
    zenith_opacity: Optional[float] = None,
    atmosphere_temperature: Optional[float] = None,
    ground_temperature: Optional[float] = None,
    ground_emissivity: Optional[float] = None,
    phase_centre: float = 0.0,
    no_limits: bool = False,
    threads: Optional[int] = None,
) -> Dict[str, Any]: ...

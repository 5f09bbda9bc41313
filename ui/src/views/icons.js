import { jsx as _jsx } from "react/jsx-runtime";
import { BookOpen, Check, ChevronDown, ChevronLeft, ChevronRight, Clock, Crosshair, Download, Eye, Globe, Laptop, Leaf, Lock, Moon, Pause, Play, Plus, Route, Settings, Shield, ShieldHalf, Smartphone, Sparkles, Sun, Trash, TriangleExclamationPoint, Wind, X, Zap, } from "lucide-react";
const ICONS = {
    focus: Crosshair,
    shield: Shield,
    journey: Route,
    gear: Settings,
    leaf: Leaf,
    firm: ShieldHalf,
    lock: Lock,
    chevron: ChevronRight,
    down: ChevronDown,
    left: ChevronLeft,
    plus: Plus,
    x: X,
    check: Check,
    phone: Smartphone,
    laptop: Laptop,
    moon: Moon,
    sun: Sun,
    book: BookOpen,
    bolt: Zap,
    clock: Clock,
    wind: Wind,
    sparkle: Sparkles,
    globe: Globe,
    eye: Eye,
    trash: Trash,
    download: Download,
    pause: Pause,
    play: Play,
    alert: TriangleExclamationPoint,
};
export function isIconName(name) {
    return Object.hasOwn(ICONS, name);
}
/** A line icon on the 24 grid, stroked in the text colour at 1.75 with round caps and joins. */
export function Icon({ name, size = 18, className }) {
    const Drawing = ICONS[name];
    return (_jsx(Drawing, { size: size, strokeWidth: 1.75, strokeLinecap: "round", strokeLinejoin: "round", absoluteStrokeWidth: false, "aria-hidden": "true", focusable: "false", className: className }));
}

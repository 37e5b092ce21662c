# Writes a PNG of the X display's root window (what is on the screen), without tools beyond Python:
# xwd refuses windows that carry no colormap, as OpenGL ones may. Usage: x11-screenshot.py out.png width height
import ctypes, struct, sys, zlib
x = ctypes.CDLL('libX11.so.6')
x.XOpenDisplay.restype = ctypes.c_void_p
x.XDefaultRootWindow.restype = ctypes.c_ulong
x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
class XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int), ('format', ctypes.c_int),
                ('data', ctypes.POINTER(ctypes.c_ubyte)), ('byte_order', ctypes.c_int), ('bitmap_unit', ctypes.c_int),
                ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int), ('depth', ctypes.c_int),
                ('bytes_per_line', ctypes.c_int), ('bits_per_pixel', ctypes.c_int)]
d = x.XOpenDisplay(None)
root = x.XDefaultRootWindow(d)
w, h = int(sys.argv[2]), int(sys.argv[3])
img = ctypes.cast(x.XGetImage(d, root, 0, 0, w, h, 0xFFFFFFFF, 2), ctypes.POINTER(XImage)).contents
buf = ctypes.string_at(img.data, img.bytes_per_line * h)
rows = []
for yy in range(h):
    line = buf[yy * img.bytes_per_line: yy * img.bytes_per_line + w * 4]
    out = bytearray(w * 3)
    out[0::3] = line[2::4]; out[1::3] = line[1::4]; out[2::3] = line[0::4]
    rows.append(b'\0' + bytes(out))
def chunk(t, c): return struct.pack('>I', len(c)) + t + c + struct.pack('>I', zlib.crc32(t + c) & 0xffffffff)
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(b''.join(rows))) + chunk(b'IEND', b''))

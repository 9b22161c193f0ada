/*
 * Supplies the GLSL text of the interface's program and the vertex layout that feeds it. The
 * vertex stage turns pixel positions into clip space and hands the shape data on; the fragment
 * stage reads the kind and either samples the texture or works out a signed distance, negative
 * inside the shape, and turns it into alpha. The strings carry no version line and no precision
 * statement, so the code that compiles them has to put those in front, followed by one entry of
 * kVariantDefines. The location numbers in kVertex and the table in describeVertex must change
 * together.
 */
#include "app/UiShaders.hpp"

#include <epoxy/gl.h>

#include <cstddef>

#include "app/UiBatcher.hpp"

namespace ui_shaders {

// Indexed by Variant, so the order must follow that enum: SHAPE_ICONS sits at Icons (1) and
// SHAPE_SCOPE at Lens (2). The newline ends the directive before the shader text that follows it.
// Kinds 0 to 2 return in main() ahead of the conditional blocks, so they draw alike in each
// variant; a higher kind needs the variant that variantOf() gives, as 13 gives Icons. Define one
// at a time: with both, the icon block would overwrite the lens's colour.
const char* const kVariantDefines[kVariants] = {"", "#define SHAPE_ICONS\n", "#define SHAPE_SCOPE\n"};

// Pixels become clip coordinates by scaling to 0..1 and then to -1..1: on a screen 1280 wide, x =
// 320 gives 0.25 and then -0.5. Both spaces have y going up, so nothing is flipped. With w fixed
// at 1 the outputs vary linearly over the screen, which keeps vLocal.xy a true pixel offset from
// the shape's centre. Half size, radius, border width, softness and kind are interpolated too, so
// the vertices of one quad must carry the same values for them to stay constant across it.
const char* const kVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aBorder;
layout(location = 4) in vec4 aLocal;  // xy: pixels from the shape's centre, zw: its half size
layout(location = 5) in vec4 aShape;  // corner radius, border width, softness, kind
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vBorder;
out vec4 vLocal;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vBorder = aBorder;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// sdBox shrinks the box by its radius and measures from there: half size (50, 20), radius 8, point
// (50, 0) gives q = (8, -12) and distance 8 - 8 = 0, on the edge; the centre gives -20. A panel
// shows its rim where the distance lies between minus the border width and 0. A shadow is at half
// strength on the edge and reaches its softness beyond it, so its quad must be larger than the
// shape. Icons are scaled by half the height, and kind 10 + id picks one; an unknown id draws
// nothing. The scope is layered bottom up through over().
const char* const kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vBorder;
in vec4 vLocal;
in vec4 vShape;
uniform sampler2D uTex;
out vec4 fragColor;

float sdBox(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
#ifdef SHAPE_ICONS
float sdSeg(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
float sdTri(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 pq0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 pq1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 pq2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                     vec2(dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float sdStar(vec2 p, float r, float rf) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = rf * vec2(-k1.y, k1.x) - vec2(0, 1);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}
float ring(vec2 p, float r, float w) { return abs(length(p) - r) - w; }
float speaker(vec2 p) {
    float body = sdBox(p - vec2(-0.5, 0.0), vec2(0.16, 0.22), 0.04);
    float cone = sdTri(p, vec2(-0.52, 0.0), vec2(-0.08, 0.62), vec2(-0.08, -0.62));
    return min(body, cone);
}

// Icons in a box of -1..1 (y up); distance in those units.
float icon(int id, vec2 p) {
    if (id == 1) {  // pause
        return min(sdBox(p - vec2(-0.32, 0.0), vec2(0.17, 0.62), 0.07),
                   sdBox(p - vec2(0.32, 0.0), vec2(0.17, 0.62), 0.07));
    }
    if (id == 2) {  // zoom: a magnifier with a plus
        vec2 c = p - vec2(-0.14, 0.14);
        float glass = ring(c, 0.46, 0.09);
        float handle = sdSeg(p, vec2(0.24, -0.24), vec2(0.66, -0.66)) - 0.14;
        float plus = min(sdBox(c, vec2(0.24, 0.055), 0.03), sdBox(c, vec2(0.055, 0.24), 0.03));
        return min(min(glass, handle), plus);
    }
    if (id == 3) {  // fire: a target reticle
        float d = ring(p, 0.52, 0.08);
        d = min(d, sdSeg(p, vec2(0.0, 0.3), vec2(0.0, 0.92)) - 0.08);
        d = min(d, sdSeg(p, vec2(0.0, -0.3), vec2(0.0, -0.92)) - 0.08);
        d = min(d, sdSeg(p, vec2(0.3, 0.0), vec2(0.92, 0.0)) - 0.08);
        d = min(d, sdSeg(p, vec2(-0.3, 0.0), vec2(-0.92, 0.0)) - 0.08);
        return min(d, length(p) - 0.12);
    }
    if (id == 4) {  // sound on: a speaker with two waves
        vec2 q = p - vec2(-0.05, 0.0);
        float wedge = abs(q.y) - q.x * 1.1;
        float waves = min(ring(q, 0.36, 0.065), ring(q, 0.66, 0.065));
        return min(speaker(p), max(waves, wedge));
    }
    if (id == 5) {  // sound off: a speaker crossed out
        vec2 q = p - vec2(0.45, 0.0);
        float cross = min(sdSeg(q, vec2(-0.24, -0.24), vec2(0.24, 0.24)), sdSeg(q, vec2(-0.24, 0.24), vec2(0.24, -0.24)));
        return min(speaker(p), cross - 0.075);
    }
    if (id == 6) {  // back: an arrow to the left
        float d = sdSeg(p, vec2(-0.55, 0.0), vec2(0.6, 0.0));
        d = min(d, sdSeg(p, vec2(-0.58, 0.0), vec2(-0.12, 0.46)));
        d = min(d, sdSeg(p, vec2(-0.58, 0.0), vec2(-0.12, -0.46)));
        return d - 0.11;
    }
    if (id == 7) {  // more games: four tiles
        return sdBox(abs(p) - vec2(0.34), vec2(0.25), 0.09);
    }
    if (id == 8) {  // rate: a star
        return sdStar(p - vec2(0.0, -0.06), 0.86, 0.45) - 0.04;
    }
    if (id == 9) {  // close
        return min(sdSeg(p, vec2(-0.5, -0.5), vec2(0.5, 0.5)), sdSeg(p, vec2(-0.5, 0.5), vec2(0.5, -0.5))) - 0.12;
    }
    if (id == 10) {  // play
        return sdTri(p, vec2(-0.42, 0.62), vec2(-0.42, -0.62), vec2(0.62, 0.0)) - 0.06;
    }
    if (id == 11) {  // home
        float roof = sdTri(p, vec2(-0.78, 0.02), vec2(0.0, 0.74), vec2(0.78, 0.02));
        float walls = sdBox(p - vec2(0.0, -0.3), vec2(0.5, 0.36), 0.04);
        float door = sdBox(p - vec2(0.0, -0.44), vec2(0.13, 0.24), 0.03);
        return max(min(roof, walls), -door);
    }
    if (id == 12) {  // restart: a circling arrow
        float arc = max(ring(p, 0.52, 0.1), min(p.x, p.y));
        float head = sdTri(p, vec2(0.2, -0.02), vec2(0.84, -0.02), vec2(0.52, 0.34));
        return min(arc, head);
    }
    if (id == 13) {  // next: a chevron
        return min(sdSeg(p, vec2(-0.22, 0.56), vec2(0.3, 0.0)), sdSeg(p, vec2(0.3, 0.0), vec2(-0.22, -0.56))) - 0.13;
    }
    if (id == 14) {  // warning
        return min(sdSeg(p, vec2(0.0, 0.62), vec2(0.0, -0.1)) - 0.14, length(p - vec2(0.0, -0.52)) - 0.15);
    }
    if (id == 15) {  // mail: an envelope
        float box = abs(sdBox(p, vec2(0.74, 0.5), 0.06)) - 0.07;
        float flap = min(sdSeg(p, vec2(-0.7, 0.46), vec2(0.0, -0.06)), sdSeg(p, vec2(0.7, 0.46), vec2(0.0, -0.06))) - 0.07;
        return min(box, flap);
    }
    if (id == 16) {  // previous: a chevron to the left
        return min(sdSeg(p, vec2(0.22, 0.56), vec2(-0.3, 0.0)), sdSeg(p, vec2(-0.3, 0.0), vec2(0.22, -0.56))) - 0.13;
    }
    if (id == 17) {  // options: a cog with eight teeth
        float a = atan(p.y, p.x);
        float tooth = smoothstep(-0.25, 0.25, cos(a * 8.0));
        float body = length(p) - (0.56 + 0.2 * tooth);
        return max(body, 0.24 - length(p));
    }
    return 1.0;
}

#endif

#if defined(SHAPE_ICONS) || defined(SHAPE_SCOPE)
float coverage(float d) {
    float aa = max(fwidth(d), 1e-4);
    return clamp(0.5 - d / aa, 0.0, 1.0);
}

vec4 over(vec4 top, vec4 under) {
    float a = top.a + under.a * (1.0 - top.a);
    vec3 c = a > 0.0 ? (top.rgb * top.a + under.rgb * under.a * (1.0 - top.a)) / a : vec3(0.0);
    return vec4(c, a);
}

#endif

#ifdef SHAPE_SCOPE
// The rifle scope over the whole view: a round lens of clear, faintly tinted glass darkening
// toward its rim, black beyond it, and a mil-dot reticle.
vec4 scope(vec2 p, vec2 hs) {
    float r = 0.47 * min(hs.x, hs.y) * 2.0;
    float px = max(1.0, r / 250.0);
    float d = length(p);
    vec4 c = vec4(0.55, 0.75, 0.62, 0.07);
    c = over(vec4(0.0, 0.0, 0.0, 0.55 * smoothstep(0.6 * r, r, d)), c);
    float thin = min(abs(p.x), abs(p.y)) - 0.75 * px;
    float post = max(min(abs(p.x) - 3.5 * px, abs(p.y) - 3.5 * px), -(max(abs(p.x), abs(p.y)) - 0.55 * r));
    float reticle = min(max(thin, d - r), max(post, d - r));
    float dots = 1e3;
    for (int k = 1; k <= 4; ++k) {
        float o = 0.1 * r * float(k);
        dots = min(dots, length(vec2(abs(p.x), abs(p.y)) - vec2(o, 0.0)) - 2.6 * px);
        dots = min(dots, length(vec2(abs(p.x), abs(p.y)) - vec2(0.0, o)) - 2.6 * px);
    }
    c = over(vec4(0.02, 0.02, 0.02, 0.92 * coverage(min(reticle, dots))), c);
    c = over(vec4(0.95, 0.12, 0.05, coverage(d - 2.2 * px)), c);
    float rim = abs(d - r - 3.0 * px) - 3.0 * px;
    c = over(vec4(0.12, 0.11, 0.10, coverage(rim)), c);
    c = over(vec4(0.0, 0.0, 0.0, 0.97 * coverage(r + 5.0 * px - d)), c);
    return c;
}

#endif

void main() {
    int kind = int(vShape.w + 0.5);
    if (kind == 0) {
        fragColor = texture(uTex, vUv) * vColor;
        return;
    }
    vec2 p = vLocal.xy;
    vec2 hs = vLocal.zw;
    if (kind == 1) {
        float d = sdBox(p, hs, vShape.x);
        float aa = max(fwidth(d), 1e-3);
        float inside = clamp(0.5 - d / aa, 0.0, 1.0);
        float core = clamp(0.5 - (d + vShape.y) / aa, 0.0, 1.0);
        // A touch of light from above on the face.
        vec3 face = vColor.rgb * (1.0 + 0.12 * p.y / max(hs.y, 1.0));
        vec4 c = mix(vBorder, vec4(face, vColor.a), core);
        fragColor = vec4(c.rgb, c.a * inside);
        return;
    }
    if (kind == 2) {
        float d = sdBox(p, hs, vShape.x);
        float s = max(vShape.z, 1.0);
        fragColor = vec4(vColor.rgb, vColor.a * (1.0 - smoothstep(-s, s, d)));
        return;
    }
#ifdef SHAPE_SCOPE
    fragColor = scope(p, hs);
#endif
#ifdef SHAPE_ICONS
    float d = icon(kind - 10, p / max(hs.y, 1.0));
    fragColor = vec4(vColor.rgb, vColor.a * coverage(d));
#endif
}
)";

// Records the layout in the bound vertex array object, so it need not be repeated for each draw.
// The vertex buffer must already be bound to GL_ARRAY_BUFFER, because each pointer call captures
// the buffer bound at that moment; pointing the array at another buffer object means calling this
// again.
void describeVertex() {
    using V = UiBatcher::Vertex;
    struct Attr {
        // The layout(location) number in kVertex.
        GLuint index;
        // Counted in floats, not bytes: 2 for a vec2, 4 for a vec4.
        GLint size;
        // In bytes from the start of a record.
        std::size_t offset;
    };
    // Each entry names only the first float it reads, so x and y, u and v, and r, g, b and a must
    // stay next to each other in Vertex. With 4-byte floats the offsets come to 0, 8, 16, 32, 48
    // and 64 in a record of 80 bytes.
    const Attr attrs[] = {{0, 2, offsetof(V, x)},     {1, 2, offsetof(V, u)},
                          {2, 4, offsetof(V, r)},     {3, 4, offsetof(V, border)},
                          {4, 4, offsetof(V, local)}, {5, 4, offsetof(V, shape)}};
    for (const Attr& a : attrs) {
        // An attribute left disabled would give every vertex the same constant value instead of
        // reading the buffer.
        glEnableVertexAttribArray(a.index);
        // The stride is a whole record, so each attribute steps over the others to the next
        // vertex; taking it from sizeof keeps it right when Vertex grows.
        glVertexAttribPointer(
            a.index, a.size, GL_FLOAT, GL_FALSE, sizeof(V),
            // NOLINTNEXTLINE(performance-no-int-to-ptr): GL wants the buffer offset as a pointer
            reinterpret_cast<const void*>(a.offset));
    }
}

}  // namespace ui_shaders

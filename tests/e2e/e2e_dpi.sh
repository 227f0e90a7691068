#!/usr/bin/env bash
# The wizard and the uninstaller at 100 %, 150 % and 200 % display scale
# (Wine's LogPixels): on every page the window, its region and its shadow
# grow with the scale, each control keeps its place in proportion to the
# 100 % layout, and no text is wider or taller than its control. Each page is
# shot at each scale ($work/shots).
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
make_setup
recorder=$6
. "$wine_dir/run/env"
folder_win="C:\\$product_name"
redirect_launches "$recorder"

set_dpi() {
    $run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null
}
trap 'set_dpi 96' EXIT

# Windows scales a program itself only when its manifest says so (Wine draws
# every program as if it did): both programs must.
expect_scales_itself() {
    local manifest
    manifest=$(wrestool -x --raw --type=24 "$1" | tr -d '\r\n')
    for declared in '>true/pm</dpiAware>' '>PerMonitorV2, PerMonitor</dpiAwareness>'; do
        [[ $manifest == *"$declared"* ]] || fail "${1##*/}: the manifest does not declare $declared"
    done
    echo "ok: ${1##*/} lays itself out per monitor"
}
expect_scales_itself "$work/setup.exe"

# A length at $dpi, rounded half away from zero as the wizard rounds it.
scaled() { echo $(( $1 >= 0 ? ($1 * dpi + 48) / 96 : -((-$1 * dpi + 48) / 96) )); }

# The program the checks drive: () for setup, (uninstaller) for the uninstaller.
as=()

# check_page NAME: shoots the page and checks it against the 100 % run's
# layout of the same page, which the first pass records.
check_page() {
    local page=$1
    shot "$dpi-$page"
    drive "${as[@]}" layout >"$work/$dpi-$page.layout"
    expect "$dpi dpi, $page: texts that do not fit" "$(drive "${as[@]}" clipped)" none
    if [ "$dpi" -eq 96 ]; then
        return
    fi
    # Every edge within 2 pixels of the 100 % edge scaled (rounding at each
    # level of nesting); the etched line keeps the system's 2-pixel height.
    local wrong
    wrong=$(awk -v dpi="$dpi" '
        function s(v) { return v >= 0 ? int((v * dpi + 48) / 96) : -int((-v * dpi + 48) / 96) }
        function off(a, b) { return a - b > 2 || b - a > 2 }
        NR == FNR { l[$1] = $2; t[$1] = $3; r[$1] = $2 + $4; b[$1] = $3 + $5; next }
        !($1 in l) { print $1 " only at " dpi; next }
        { seen[$1] = 1 }
        off($2, s(l[$1])) || off($3, s(t[$1])) || off($2 + $4, s(r[$1])) ||
            ($1 !~ /^Bevel/ && off($3 + $5, s(b[$1]))) { print $0 " against " l[$1] " " t[$1] " " r[$1] " " b[$1] }
        END { for (n in l) if (!(n in seen)) print n " missing at " dpi }
    ' "$work/96-$page.layout" "$work/$dpi-$page.layout")
    expect "$dpi dpi, $page: controls in proportion" "$wrong" ""
}

# The window, its region's box (setup's is rounded, the uninstaller has none)
# and the shadow round it, at $dpi.
check_window() {
    local width height region
    read -r width height < <(drive "${as[@]}" client-size | tr x ' ')
    expect "$dpi dpi: the window" "${width}x$height" "$(scaled 537)x$(scaled 297)"
    region="$(scaled 1) $(scaled 1) $(($(scaled 536) - 1)) $(($(scaled 296) - 1))"
    [ ${#as[@]} -eq 0 ] || region="0 0 0 0"
    expect "$dpi dpi: the region's box" "$(drive "${as[@]}" region-box)" "$region"
    local margin offset
    margin=$(scaled 16) offset=$(scaled 3)
    expect "$dpi dpi: the shadow" "$(drive "${as[@]}" shadow)" \
        "$((offset - margin)) $((offset - margin)) $((width + 2 * margin)) $((height + 2 * margin))"
}

for dpi in 96 144 192; do
    forget_install
    set_dpi "$dpi"
    as=()
    start_setup
    drive wait-window expect-page 0 >/dev/null
    check_window
    check_page page0
    drive press suiButton2 expect-page 1 >/dev/null
    check_page page1
    drive press suiButton4 expect-page 2 >/dev/null
    check_page page2
    drive set FolderEd "$folder_win" press suiButton2 expect-page 3 >/dev/null
    check_page page3
    drive press suiButton2 expect-page 5 >/dev/null
    check_page page5
    drive press suiButton3 >/dev/null
    expect_setup_exit
    [ -f "$WINEPREFIX/drive_c/$product_name/uninstall.exe" ] || fail "$dpi dpi: the install left no uninstall.exe"
    [ "$dpi" -ne 96 ] || expect_scales_itself "$WINEPREFIX/drive_c/$product_name/uninstall.exe"

    as=(uninstaller)
    start_uninstall
    drive uninstaller wait-window expect-page 0 >/dev/null
    check_window
    check_page ask
    drive uninstaller press UninstallButton expect-page 2 >/dev/null
    check_page removed
    drive uninstaller press CancelButton >/dev/null
    expect_uninstall_exit 0
done

# The maker's finish picture at twice its size is what 200 % shows: the
# screen's pixels are that picture's, not the small one's enlarged.
make_setup maker
forget_install
dpi=192
set_dpi "$dpi"
as=()
start_setup
drive wait-window expect-page 0 press suiButton2 expect-page 1 press suiButton4 expect-page 2 \
    set FolderEd "$folder_win" press suiButton2 expect-page 3 press suiButton2 expect-page 5 >/dev/null
read -r left top width height < <(drive screen-rect Image1)
expect "the finish picture's place at 200 %" "${width}x$height" "146x150"
art=$work/product/art
convert "$art/finish.jpg" -resize 146x150\! "$work/finish-enlarged.png"
# Pixels more than 4 % off in colour (JPEG decoders round differently).
differ() { compare -metric AE -fuzz 4% "$1" "$2" null: 2>&1 || true; }
# The page may still be painting when the shot is taken: shot again, a few
# times, before the picture counts as the wrong one.
for try in 1 2 3 4 5 6; do
    shot maker-page5
    convert "$work/shots/maker-page5.png" -crop "${width}x$height+$left+$top" +repage "$work/finish-shown.png"
    sharp=$(differ "$work/finish-shown.png" "$art/finish-2x.jpg")
    enlarged=$(differ "$work/finish-shown.png" "$work/finish-enlarged.png")
    echo "pixels off (shot $try): $sharp against the 2x picture, $enlarged against the 1x one enlarged"
    [ "$sharp" -ge 100 ] || [ "$enlarged" -le 1000 ] || break
    [ "$try" -lt 6 ] || fail "200 % does not show the 2x finish picture"
    sleep 0.5
done
echo "ok: 200 % shows the 2x finish picture"
# Finished without starting the product (its window would outlive the test).
drive press RunProgramCb press suiButton3 >/dev/null
expect_setup_exit

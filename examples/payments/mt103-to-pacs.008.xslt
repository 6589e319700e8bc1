<?xml version="1.0" encoding="UTF-8"?>
<!-- Turns what mt103.template.xml finds into an ISO 20022 credit transfer. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:q="urn:qirvo:xslt-extensions" exclude-result-prefixes="q"
                xmlns="urn:iso:std:iso:20022:tech:xsd:pacs.008.001.02">
  <xsl:template match="/">
    <xsl:apply-templates select="root/Transformed/MT103"/>
  </xsl:template>

  <xsl:template match="MT103">
    <xsl:variable name="date" select="Settlement/@date"/>
    <Document>
      <FIToFICstmrCdtTrf>
        <GrpHdr>
          <MsgId><xsl:value-of select="concat('MSG-', Reference/@id)"/></MsgId>
          <CreDtTm><xsl:value-of select="q:time('%Y-%m-%dT%H:%M:%S', 20)"/></CreDtTm>
          <NbOfTxs>1</NbOfTxs>
          <SttlmInf><SttlmMtd>CLRG</SttlmMtd></SttlmInf>
        </GrpHdr>
        <CdtTrfTxInf>
          <PmtId>
            <EndToEndId>NOTPROVIDED</EndToEndId>
            <TxId><xsl:value-of select="Reference/@id"/></TxId>
          </PmtId>
          <IntrBkSttlmAmt Ccy="{Settlement/@currency}">
            <xsl:value-of select="Settlement/@units"/>
            <xsl:if test="Settlement/@fraction != ''">.<xsl:value-of select="Settlement/@fraction"/></xsl:if>
          </IntrBkSttlmAmt>
          <IntrBkSttlmDt>
            <xsl:value-of select="concat('20', substring($date, 1, 2), '-', substring($date, 3, 2), '-',
                                         substring($date, 5, 2))"/>
          </IntrBkSttlmDt>
          <ChrgBr>SHAR</ChrgBr>
          <Dbtr>
            <Nm><xsl:value-of select="Debtor/@name"/></Nm>
            <PstlAdr><xsl:apply-templates select="DebtorAddress"/></PstlAdr>
          </Dbtr>
          <DbtrAcct><Id><IBAN><xsl:value-of select="Debtor/@account"/></IBAN></Id></DbtrAcct>
          <DbtrAgt><FinInstnId><BIC><xsl:value-of select="Header/@sender"/></BIC></FinInstnId></DbtrAgt>
          <CdtrAgt><FinInstnId><BIC><xsl:value-of select="Header/@receiver"/></BIC></FinInstnId></CdtrAgt>
          <Cdtr>
            <Nm><xsl:value-of select="Creditor/@name"/></Nm>
            <PstlAdr><xsl:apply-templates select="CreditorAddress"/></PstlAdr>
          </Cdtr>
          <CdtrAcct><Id><IBAN><xsl:value-of select="Creditor/@account"/></IBAN></Id></CdtrAcct>
          <xsl:apply-templates select="Remittance"/>
        </CdtTrfTxInf>
      </FIToFICstmrCdtTrf>
    </Document>
  </xsl:template>

  <xsl:template match="DebtorAddress | CreditorAddress">
    <AdrLine><xsl:value-of select="@line"/></AdrLine>
  </xsl:template>

  <xsl:template match="Remittance">
    <RmtInf><Ustrd><xsl:value-of select="@text"/></Ustrd></RmtInf>
  </xsl:template>
</xsl:stylesheet>
